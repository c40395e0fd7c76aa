// Factories of the shell's plugins. Each lives in its own file.
#pragma once

#include <memory>

#include "core/plugin.h"

namespace rasu {

class Core;

// Built into the shell, always present.
std::unique_ptr<Plugin> MakePathPlugin(Core& core);
std::unique_ptr<Plugin> MakeEventPlugin(Core& core);
std::unique_ptr<Plugin> MakeWindowPlugin(Core& core);
std::unique_ptr<Plugin> MakeWebviewPlugin(Core& core);
std::unique_ptr<Plugin> MakeAppPlugin(Core& core);
// Closes handles (open files) that the fs plugin hands out.
std::unique_ptr<Plugin> MakeResourcesPlugin(Core& core);
// Registered by the application, in this order.
std::unique_ptr<Plugin> MakeSqlPlugin(Core& core);
std::unique_ptr<Plugin> MakeShellPlugin(Core& core);
std::unique_ptr<Plugin> MakeFsPlugin(Core& core);
std::unique_ptr<Plugin> MakeDialogPlugin(Core& core);
std::unique_ptr<Plugin> MakeUpdaterPlugin(Core& core);

// Registers all of them on `core`: the built-in ones first, then the
// application's five in their order (sql, shell, fs, dialog, updater).
void RegisterPlugins(Core& core);

// A plugin whose operations are not built yet: every call answers a clear
// error, never a fake success.
std::unique_ptr<Plugin> MakeUnavailablePlugin(const char* name);

}  // namespace rasu
