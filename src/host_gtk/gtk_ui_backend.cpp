#include "host_gtk/gtk_ui_backend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host_gtk/document_printer.h"
#include "host_gtk/gtk_dialogs.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {
namespace {

std::string StringOr(const Json& o, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    auto it = o.find(k);
    if (it != o.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

const Json& DialogOptions(const Json& args) {
  static const Json empty = Json::object();
  if (!args.is_object()) return empty;
  auto it = args.find("options");
  if (it != args.end() && it->is_object()) return *it;
  return args;
}

FileChooserSpec ChooserSpec(const std::string& op, const Json& o) {
  FileChooserSpec spec;
  spec.title = StringOr(o, {"title"});
  spec.default_path = StringOr(o, {"defaultPath"});
  if (op == "save") {
    spec.mode = FileChooserSpec::Mode::kSave;
  } else if (o.value("directory", false)) {
    spec.mode = FileChooserSpec::Mode::kOpenFolder;
  }
  spec.multiple = o.value("multiple", false);
  if (auto f = o.find("filters"); f != o.end() && f->is_array()) {
    for (const auto& item : *f) {
      if (!item.is_object()) continue;
      FileFilterSpec filter;
      filter.name = StringOr(item, {"name"});
      if (auto e = item.find("extensions"); e != item.end() && e->is_array()) {
        for (const auto& ext : *e) {
          if (ext.is_string()) filter.extensions.push_back(ext.get<std::string>());
        }
      }
      spec.filters.push_back(std::move(filter));
    }
  }
  return spec;
}

// A message dialog: what it shows and what each button answers.
struct MessagePlan {
  MessageSpec spec;
  std::vector<Json> answers;  // per button, in the order of spec.buttons
};

constexpr char kOk[] = "확인";
constexpr char kCancel[] = "취소";
constexpr char kYes[] = "예";
constexpr char kNo[] = "아니요";

Result<MessagePlan> PlanMessage(const std::string& op, const Json& o) {
  MessagePlan plan;
  plan.spec.message = StringOr(o, {"message"});
  plan.spec.title = StringOr(o, {"title"});
  plan.spec.kind = StringOr(o, {"kind"});
  auto label = [&](std::initializer_list<const char*> keys, const char* fallback) {
    std::string l = StringOr(o, keys);
    return l.empty() ? std::string(fallback) : l;
  };
  auto set = [&](std::vector<std::string> labels, std::vector<Json> answers) {
    plan.spec.buttons = std::move(labels);
    plan.answers = std::move(answers);
  };
  if (op == "ask") {
    set({label({"yesButtonLabel", "okButtonLabel", "okLabel"}, kYes),
         label({"noButtonLabel", "cancelButtonLabel", "cancelLabel"}, kNo)},
        {true, false});
    return plan;
  }
  if (op == "confirm") {
    set({label({"okButtonLabel", "okLabel"}, kOk), label({"cancelButtonLabel", "cancelLabel"}, kCancel)},
        {true, false});
    return plan;
  }
  Json buttons = o.contains("buttons") ? o["buttons"] : Json(nullptr);
  auto custom = [&](const char* key, std::size_t n) -> bool {
    if (!buttons.is_object() || !buttons.contains(key)) return false;
    const Json& list = buttons[key];
    std::vector<std::string> labels;
    if (n == 1 && list.is_string()) labels.push_back(list.get<std::string>());
    if (list.is_array() && list.size() == n) {
      for (const auto& l : list) labels.push_back(l.is_string() ? l.get<std::string>() : std::string());
    }
    if (labels.size() != n) return false;
    set(labels, std::vector<Json>(labels.begin(), labels.end()));
    return true;
  };
  if (buttons.is_null() || buttons == "Ok") {
    set({label({"okButtonLabel", "okLabel"}, kOk)}, {nullptr});
  } else if (buttons == "OkCancel") {
    set({label({"okButtonLabel", "okLabel"}, kOk), label({"cancelButtonLabel", "cancelLabel"}, kCancel)},
        {true, false});
  } else if (buttons == "YesNo") {
    set({label({"okButtonLabel", "okLabel"}, kYes), label({"cancelButtonLabel", "cancelLabel"}, kNo)},
        {true, false});
  } else if (buttons == "YesNoCancel") {
    set({kYes, kNo, kCancel}, {"Yes", "No", "Cancel"});
  } else if (!custom("OkCustom", 1) && !custom("OkCancelCustom", 2) && !custom("YesNoCancelCustom", 3)) {
    return Result<MessagePlan>::Error("unknown message dialog buttons " + buttons.dump());
  }
  return plan;
}

Json Size(double w, double h) { return Json{{"width", std::lround(w)}, {"height", std::lround(h)}}; }
Json Position(double x, double y) { return Json{{"x", std::lround(x)}, {"y", std::lround(y)}}; }

Json MonitorJson(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geo, work;
  gdk_monitor_get_geometry(monitor, &geo);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  Json m = Json::object();
  m["name"] = model ? Json(model) : Json(nullptr);
  m["size"] = Size(geo.width * scale, geo.height * scale);
  m["position"] = Position(geo.x * scale, geo.y * scale);
  m["scaleFactor"] = scale;
  m["workArea"] = Json{{"position", Position(work.x * scale, work.y * scale)},
                       {"size", Size(work.width * scale, work.height * scale)}};
  return m;
}

Result<Json> Unsupported(const char* what, const std::string& op) {
  return Result<Json>::Error(std::string(what) + " operation " + op + " is not supported");
}

bool IsMainLabel(const std::string& label) { return label.empty() || label == "main"; }

}  // namespace

void GtkUiBackend::Attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
}

void GtkUiBackend::Detach() {
  window_ = nullptr;
  view_ = nullptr;
}

void GtkUiBackend::Shutdown() {
  CloseOpenDialogs();
  Detach();
  calls_.Close();
}

Result<Json> GtkUiBackend::ShowDialog(const std::string& op, const Json& args) {
  if (op == "open" || op == "save") {
    FileChooserSpec spec = ChooserSpec(op, DialogOptions(args));
    return calls_.Call([this, spec](MainThreadCalls::Done done) {
      if (window_ == nullptr) return done(Result<Json>::Error(kWindowClosed));
      ShowFileChooser(window_, spec, [done, multiple = spec.multiple](std::optional<std::vector<std::string>> paths) {
        if (!paths) return done(Json(nullptr));
        if (multiple) return done(Json(*paths));
        done(Json(paths->front()));
      });
    });
  }
  if (op == "message" || op == "ask" || op == "confirm") {
    auto plan = PlanMessage(op, DialogOptions(args));
    if (!plan.ok()) return Result<Json>::Error(plan.error());
    return calls_.Call([this, plan = plan.take()](MainThreadCalls::Done done) {
      if (window_ == nullptr) return done(Result<Json>::Error(kWindowClosed));
      ShowMessageDialog(window_, plan.spec, [done, answers = plan.answers](std::size_t chosen) {
        done(answers.at(std::min(chosen, answers.size() - 1)));
      });
    });
  }
  return Unsupported("dialog", op);
}

Result<Json> GtkUiBackend::WindowOp(const std::string& label, const std::string& op, const Json& args) {
  if (!IsMainLabel(label)) return Result<Json>::Error("window not found: " + label);
  return calls_.Call([this, op, args](MainThreadCalls::Done done) { done(WindowOpOnMain(op, args)); });
}

Result<Json> GtkUiBackend::WebviewOp(const std::string& label, const std::string& op, const Json& args) {
  if (!IsMainLabel(label)) return Result<Json>::Error("webview not found: " + label);
  if (op == "print_document") {
    auto html = args.find("html");
    if (html == args.end() || !html->is_string()) return Result<Json>::Error("print_document needs the html text");
    auto landscape = args.find("landscape");
    PrintJob job{html->get<std::string>(), landscape != args.end() && landscape->is_boolean() && landscape->get<bool>()};
    // Answered when the print has finished, failed or been cancelled.
    return calls_.Call([this, job = std::move(job)](MainThreadCalls::Done done) mutable {
      if (view_ == nullptr) return done(Result<Json>::Error(kWindowClosed));
      PrintDocument(window_, view_, std::move(job), done);
    });
  }
  return calls_.Call([this, op, args](MainThreadCalls::Done done) { done(WebviewOpOnMain(op, args)); });
}

void GtkUiBackend::EmitToPage(const std::string& event, const Json& payload) {
  std::string script =
      DeliverEventScript(event, payload.dump(-1, ' ', true, Json::error_handler_t::replace));
  PostToMain([this, script = std::move(script)] {
    if (view_ == nullptr) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

Result<Json> GtkUiBackend::WindowOpOnMain(const std::string& op, const Json& args) {
  if (window_ == nullptr) return Result<Json>::Error(kWindowClosed);
  GtkWidget* widget = GTK_WIDGET(window_);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  double scale = gtk_widget_get_scale_factor(widget);
  GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  GdkDisplay* display = gtk_widget_get_display(widget);

  if (op == "title") return Json(gtk_window_get_title(window_) ? gtk_window_get_title(window_) : "");
  if (op == "scale_factor") return Json(scale);
  if (op == "inner_size") {
    int w = 0, h = 0;
    gtk_window_get_size(window_, &w, &h);
    return Size(w * scale, h * scale);
  }
  if (op == "outer_size" || op == "outer_position") {
    GdkRectangle frame{0, 0, 0, 0};
    if (gdk) gdk_window_get_frame_extents(gdk, &frame);
    if (op == "outer_size") return Size(frame.width * scale, frame.height * scale);
    return Position(frame.x * scale, frame.y * scale);
  }
  if (op == "inner_position") {
    int x = 0, y = 0;
    if (gdk) gdk_window_get_origin(gdk, &x, &y);
    return Position(x * scale, y * scale);
  }
  if (op == "cursor_position") {
    int x = 0, y = 0;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return Position(x * scale, y * scale);
  }
  if (op == "is_maximized") return Json(static_cast<bool>(gtk_window_is_maximized(window_)));
  if (op == "is_minimized") return Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (op == "is_fullscreen") return Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (op == "is_focused") return Json(static_cast<bool>(gtk_window_is_active(window_)));
  if (op == "is_visible") return Json(static_cast<bool>(gtk_widget_is_visible(widget)));
  if (op == "is_decorated") return Json(static_cast<bool>(gtk_window_get_decorated(window_)));
  if (op == "is_resizable" || op == "is_maximizable") return Json(static_cast<bool>(gtk_window_get_resizable(window_)));
  if (op == "is_minimizable") return Json(true);
  if (op == "is_closable") return Json(static_cast<bool>(gtk_window_get_deletable(window_)));
  if (op == "is_enabled") return Json(static_cast<bool>(gtk_widget_is_sensitive(widget)));
  if (op == "is_always_on_top") return Json((state & GDK_WINDOW_STATE_ABOVE) != 0);
  if (op == "theme") {
    gboolean dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
                 nullptr);
    bool is_dark = dark || (theme != nullptr && g_str_has_suffix(theme, "-dark"));
    g_free(theme);
    return Json(is_dark ? "dark" : "light");
  }
  if (op == "current_monitor") {
    return MonitorJson(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
  }
  if (op == "primary_monitor") return MonitorJson(gdk_display_get_primary_monitor(display));
  if (op == "available_monitors") {
    Json list = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      list.push_back(MonitorJson(gdk_display_get_monitor(display, i)));
    }
    return list;
  }
  if (op == "monitor_from_point") {
    auto x = args.find("x"), y = args.find("y");
    if (x == args.end() || y == args.end() || !x->is_number() || !y->is_number()) {
      return Result<Json>::Error("monitor_from_point needs the numbers x and y");
    }
    return MonitorJson(gdk_display_get_monitor_at_point(display, static_cast<int>(x->get<double>() / scale),
                                                        static_cast<int>(y->get<double>() / scale)));
  }
  if (op == "get_all_windows") return Json::array({"main"});
  if (op == "internal_toggle_maximize") {
    if (gtk_window_get_resizable(window_)) {
      if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
      } else {
        gtk_window_maximize(window_);
      }
    }
    return Json(nullptr);
  }
  if (op == "close") {
    gtk_window_close(window_);
    return Json(nullptr);
  }
  if (op == "destroy") {
    gtk_widget_destroy(widget);
    return Json(nullptr);
  }
  return Unsupported("window", op);
}

Result<Json> GtkUiBackend::WebviewOpOnMain(const std::string& op, const Json& args) {
  if (view_ == nullptr) return Result<Json>::Error(kWindowClosed);
  GtkWidget* widget = GTK_WIDGET(view_);
  double scale = gtk_widget_get_scale_factor(widget);
  if (op == "set_webview_zoom") {
    auto it = args.find("value");
    if (it == args.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0) {
      return Result<Json>::Error("invalid zoom value: expected a positive number");
    }
    webkit_web_view_set_zoom_level(view_, it->get<double>());
    return Json(nullptr);
  }
  if (op == "webview_zoom") return Json(webkit_web_view_get_zoom_level(view_));
  if (op == "webview_size") {
    return Size(gtk_widget_get_allocated_width(widget) * scale, gtk_widget_get_allocated_height(widget) * scale);
  }
  if (op == "webview_position") {
    int x = 0, y = 0;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    return Position(x * scale, y * scale);
  }
  if (op == "get_all_webviews") return Json::array({Json{{"label", "main"}, {"windowLabel", "main"}}});
  if (op == "internal_toggle_devtools") return Json(nullptr);
  return Unsupported("webview", op);
}

}  // namespace rasu::host
