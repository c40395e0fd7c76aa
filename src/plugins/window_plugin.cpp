// "window": what the page may read of its window and the few changes it may
// make, carried out by the host's window operations (core/ui_backend.h).
// Every operation takes {label?}: the calling window when absent.
//   title                         text
//   scale_factor                  number
//   inner_size, outer_size        {width, height}
//   inner_position, outer_position, cursor_position   {x, y}
//   is_maximized, is_minimized, is_fullscreen, is_focused, is_visible,
//   is_decorated, is_resizable, is_maximizable, is_minimizable,
//   is_closable, is_enabled, is_always_on_top          boolean
//   theme                         "light" | "dark"
//   current_monitor, primary_monitor                   a monitor or null
//   available_monitors            [monitor]
//   monitor_from_point {x, y}     a monitor or null
//   get_all_windows               [label]
//   internal_toggle_maximize, close, destroy           null
// Sizes and positions are whole physical pixels; a monitor is {name, size,
// position, scaleFactor, workArea: {position, size}}. activity_name and
// scene_identifier (other systems' notions) answer that they are not
// supported.
#include <memory>

#include "core/core.h"
#include "plugins/common/host_ui.h"
#include "plugins/common/op_table.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

// The answers that one read of the window gives.
struct StateRead {
  const char* op;
  Json (*answer)(const WindowState& w);
};

const StateRead kStateReads[] = {
    {"title", [](const WindowState& w) { return Json(w.title); }},
    {"scale_factor", [](const WindowState& w) { return Json(w.scale_factor); }},
    {"inner_size", [](const WindowState& w) { return SizeJson(w.inner_size); }},
    {"outer_size", [](const WindowState& w) { return SizeJson(w.outer_size); }},
    {"inner_position", [](const WindowState& w) { return PositionJson(w.inner_position); }},
    {"outer_position", [](const WindowState& w) { return PositionJson(w.outer_position); }},
    {"is_maximized", [](const WindowState& w) { return Json(w.maximized); }},
    {"is_minimized", [](const WindowState& w) { return Json(w.minimized); }},
    {"is_fullscreen", [](const WindowState& w) { return Json(w.fullscreen); }},
    {"is_focused", [](const WindowState& w) { return Json(w.focused); }},
    {"is_visible", [](const WindowState& w) { return Json(w.visible); }},
    {"is_decorated", [](const WindowState& w) { return Json(w.decorated); }},
    {"is_resizable", [](const WindowState& w) { return Json(w.resizable); }},
    {"is_maximizable", [](const WindowState& w) { return Json(w.maximizable); }},
    {"is_minimizable", [](const WindowState& w) { return Json(w.minimizable); }},
    {"is_closable", [](const WindowState& w) { return Json(w.closable); }},
    {"is_enabled", [](const WindowState& w) { return Json(w.enabled); }},
    {"is_always_on_top", [](const WindowState& w) { return Json(w.always_on_top); }},
    {"theme", [](const WindowState& w) { return Json(w.dark_theme ? "dark" : "light"); }},
};

// The answers that one read of the monitors gives.
struct MonitorRead {
  const char* op;
  Json (*answer)(const MonitorLayout& m);
};

const MonitorRead kMonitorReads[] = {
    {"current_monitor", [](const MonitorLayout& m) { return MonitorJson(m.current); }},
    {"primary_monitor", [](const MonitorLayout& m) { return MonitorJson(m.primary); }},
    {"available_monitors",
     [](const MonitorLayout& m) {
       Json list = Json::array();
       for (const MonitorInfo& monitor : m.all) list.push_back(MonitorJson(monitor));
       return list;
     }},
};

struct Change {
  const char* op;
  WindowChange change;
};

const Change kChanges[] = {
    {"internal_toggle_maximize", WindowChange::kToggleMaximize},
    {"close", WindowChange::kClose},
    {"destroy", WindowChange::kDestroy},
};

constexpr const char* kUnsupported[] = {"activity_name", "scene_identifier"};

class WindowPlugin : public OpTablePlugin {
 public:
  explicit WindowPlugin(Core& core) : OpTablePlugin("window"), core_(core) {
    for (const StateRead& read : kStateReads) {
      On(read.op, [answer = read.answer](UiBackend& ui, const std::string& label, const Json&) -> Result<Json> {
        RASU_TRY(state, ui.ReadWindow(label));
        return answer(state);
      });
    }
    for (const MonitorRead& read : kMonitorReads) {
      On(read.op, [answer = read.answer](UiBackend& ui, const std::string& label, const Json&) -> Result<Json> {
        RASU_TRY(monitors, ui.ReadMonitors(label));
        return answer(monitors);
      });
    }
    On("cursor_position", [](UiBackend& ui, const std::string& label, const Json&) -> Result<Json> {
      RASU_TRY(position, ui.CursorPosition(label));
      return PositionJson(position);
    });
    On("monitor_from_point", [](UiBackend& ui, const std::string& label, const Json& args) -> Result<Json> {
      auto x = args.find("x"), y = args.find("y");
      if (x == args.end() || y == args.end() || !x->is_number() || !y->is_number()) {
        return Result<Json>::Error("monitor_from_point needs the numbers x and y");
      }
      RASU_TRY(monitor, ui.MonitorAt(label, PhysicalPosition{x->get<double>(), y->get<double>()}));
      return MonitorJson(monitor);
    });
    On("get_all_windows", [](UiBackend& ui, const std::string&, const Json&) -> Result<Json> {
      return Json(ui.WindowLabels());
    });
    for (const Change& c : kChanges) {
      On(c.op, [change = c.change](UiBackend& ui, const std::string& label, const Json&) -> Result<Json> {
        RASU_CHECK(ui.ChangeWindow(label, change));
        return Json(nullptr);
      });
    }
    for (const char* op : kUnsupported) {
      On(op, [op](UiBackend&, const std::string&, const Json&) -> Result<Json> {
        return Result<Json>::Error(std::string("window operation ") + op + " is not supported");
      });
    }
  }

 private:
  // Adds `op`, run with the host and the window the call names.
  template <typename Fn>
  void On(const char* op, Fn fn) {
    Add(op, [this, op, fn](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(ui, HostUi(core_, op));
      const Json& given = args.is_object() ? args : kNoArgs;
      RASU_TRY(label, TargetLabel(*ui, given, op, ctx.window, "window"));
      return fn(*ui, label, given);
    });
  }

  static inline const Json kNoArgs = Json::object();
  Core& core_;
};

}  // namespace

std::unique_ptr<Plugin> MakeWindowPlugin(Core& core) { return std::make_unique<WindowPlugin>(core); }

}  // namespace rasu
