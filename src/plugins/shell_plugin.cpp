#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeShellPlugin(Core&) { return MakeUnavailablePlugin("shell"); }

}  // namespace rasu
