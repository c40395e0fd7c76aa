// Window and web-view operations are carried out by the host that owns the
// window; the plugins only pick the label and pass the page's arguments on.
#pragma once

#include <string>

#include "common/json.h"
#include "common/status.h"
#include "core/ui_backend.h"

namespace rasu {

class Core;

// The core's window host, or an error naming the operation when it has none.
Result<UiBackend*> HostUi(const Core& core, const std::string& op);

using UiOp = Result<Json> (UiBackend::*)(const std::string& label, const std::string& op, const Json& args);

// Calls `call` of the core's host for the window or web view named by the
// argument "label" (the calling one when absent) and answers what it answers.
Result<Json> ForwardToUi(const Core& core, UiOp call, const std::string& op, const Json& args,
                         const std::string& fallback_label);

}  // namespace rasu
