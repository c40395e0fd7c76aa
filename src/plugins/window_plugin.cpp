// "window": queries and the few changes the page may make to its window,
// carried out by the host (UiBackend::WindowOp) under the page-side names.
// Every operation takes {label?}; the calling window when absent.
#include <memory>

#include "core/core.h"
#include "plugins/common/op_table.h"
#include "plugins/common/ui_forward.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

constexpr const char* kWindowOps[] = {
    "activity_name", "available_monitors", "close", "current_monitor", "cursor_position", "destroy",
    "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
    "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
    "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title",
};

class WindowPlugin : public OpTablePlugin {
 public:
  explicit WindowPlugin(Core& core) : OpTablePlugin("window") {
    for (const char* op : kWindowOps) {
      Add(op, [&core, op](const Json& args, const CallContext& ctx) {
        return ForwardToUi(core, &UiBackend::WindowOp, op, args, ctx.window);
      });
    }
  }
};

}  // namespace

std::unique_ptr<Plugin> MakeWindowPlugin(Core& core) { return std::make_unique<WindowPlugin>(core); }

}  // namespace rasu
