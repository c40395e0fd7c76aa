/*
 * Links plugin calls to the window host and shapes its answers as JSON. HostUi comes first, since
 * TargetLabel needs the host it returns to check a label against the open windows.
 */
#include "plugins/common/host_ui.h"

#include <algorithm>
#include <cmath>

#include "common/args.h"
#include "core/core.h"

namespace rasu {

Result<UiBackend*> HostUi(const Core& core, const std::string& op) {
  if (core.ui() == nullptr) return Result<UiBackend*>::Error(op + " needs a window, and there is none");
  return core.ui();
}

Result<std::string> TargetLabel(UiBackend& ui, const Json& args, const std::string& op, const std::string& fallback,
                                const char* noun) {
  std::string label = fallback;
  // The key is tested before the [] access, because reading a missing key of a const object that
  // way is not allowed.
  if (args.is_object() && args.contains("label") && !args["label"].is_null()) {
    if (!args["label"].is_string()) {
      return Result<std::string>::Error(InvalidArgs(op, "label", TypeMismatch(args["label"], "a string")));
    }
    if (!args["label"].get_ref<const std::string&>().empty()) label = args["label"].get<std::string>();
  }
  // The fallback is checked too, so a call from a window that has since closed gets the error.
  std::vector<std::string> windows = ui.WindowLabels();
  if (std::find(windows.begin(), windows.end(), label) == windows.end()) {
    return Result<std::string>::Error(std::string(noun) + " not found: " + label);
  }
  return label;
}

Json SizeJson(const PhysicalSize& size) {
  // lround rounds halves away from zero: 100.5 becomes 101 and -0.5 becomes -1.
  return Json{{"width", std::lround(size.width)}, {"height", std::lround(size.height)}};
}

Json PositionJson(const PhysicalPosition& position) {
  return Json{{"x", std::lround(position.x)}, {"y", std::lround(position.y)}};
}

Json MonitorJson(const std::optional<MonitorInfo>& monitor) {
  if (!monitor) return nullptr;
  Json m = Json::object();
  m["name"] = monitor->name ? Json(*monitor->name) : Json(nullptr);
  m["size"] = SizeJson(monitor->size);
  m["position"] = PositionJson(monitor->position);
  // Unlike sizes and positions, the scale is passed on unrounded, since fractions such as 1.25
  // matter.
  m["scaleFactor"] = monitor->scale_factor;
  m["workArea"] = Json{{"position", PositionJson(monitor->work_position)}, {"size", SizeJson(monitor->work_size)}};
  return m;
}

}  // namespace rasu
