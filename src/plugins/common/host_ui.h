// The host that owns the window, as the plugins reach it: the host itself,
// the window or web view a call is for, and the page's shapes of the sizes,
// positions and monitors the host answers.
#pragma once

#include <optional>
#include <string>

#include "common/json.h"
#include "common/status.h"
#include "core/ui_backend.h"

namespace rasu {

class Core;

// The core's window host, or an error naming the operation when it has none.
Result<UiBackend*> HostUi(const Core& core, const std::string& op);

// The window a call is for: the one named by the argument "label", or
// `fallback` (the calling window) when it is absent, null or empty. A label
// the host has no window of answers "{noun} not found: {label}", where
// `noun` is "window" or "webview" (each window holds one web view of its
// own label).
Result<std::string> TargetLabel(UiBackend& ui, const Json& args, const std::string& op, const std::string& fallback,
                                const char* noun);

// {width, height} and {x, y} in whole physical pixels.
Json SizeJson(const PhysicalSize& size);
Json PositionJson(const PhysicalPosition& position);
// {name, size, position, scaleFactor, workArea: {position, size}}, or null.
Json MonitorJson(const std::optional<MonitorInfo>& monitor);

}  // namespace rasu
