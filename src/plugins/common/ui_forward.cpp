/*
 * Turns a page's call into a member-function call on the core's window host. The label is settled
 * before the host is looked up, so a label of the wrong type is reported even when there is no
 * window.
 */
#include "plugins/common/ui_forward.h"

#include "common/args.h"
#include "core/core.h"

namespace rasu {

Result<UiBackend*> HostUi(const Core& core, const std::string& op) {
  if (core.ui() == nullptr) return Result<UiBackend*>::Error(op + " needs a window, and there is none");
  return core.ui();
}

Result<Json> ForwardToUi(const Core& core, UiOp call, const std::string& op, const Json& args,
                         const std::string& fallback_label) {
  std::string label = fallback_label;
  if (args.is_object() && args.contains("label") && !args["label"].is_null()) {
    if (!args["label"].is_string()) return Result<Json>::Error(InvalidArgs(op, "label", TypeMismatch(args["label"], "a string")));
    label = args["label"].get<std::string>();
  }
  auto ui = HostUi(core, op);
  if (!ui.ok()) return Result<Json>::Error(ui.error());
  // Arguments that are not an object reach the host as an empty one, with the fallback label.
  return (ui.value()->*call)(label, op, args.is_object() ? args : Json::object());
}

}  // namespace rasu
