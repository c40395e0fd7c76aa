/*
 * Turns requests made on worker threads into GTK and WebKit calls on the main thread and hands the
 * results back to the waiting worker. Dialog requests are parsed from JSON into a plain spec on
 * the calling thread and then shown through calls_. Window and web-view reads and changes pass
 * through OnWindow or OnWebview, which check the label on the worker and the pointer on the main
 * thread, and then through OnMain, which carries a typed result. window_ and view_ are read only
 * inside work queued for the main thread. Events to the page are posted without waiting for an
 * answer.
 */
#include "host_gtk/gtk_ui_backend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "host_gtk/document_printer.h"
#include "host_gtk/gtk_dialogs.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {
namespace {

// Keys are tried in order and one holding a non-string is passed over: {"yesButtonLabel": 1,
// "okLabel": "Go"} gives "Go" for the "ask" keys. An empty string still counts as found and ends
// the search.
std::string StringOr(const Json& o, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    auto it = o.find(k);
    if (it != o.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

// The reference points into `args` or at the static empty object, so it must not outlive `args`.
// Arguments that are not an object count as no options at all.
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
  // "save" is tested first, so a "directory" flag has no effect on a save dialog.
  if (op == "save") {
    spec.mode = FileChooserSpec::Mode::kSave;
  } else if (o.value("directory", false)) {
    spec.mode = FileChooserSpec::Mode::kOpenFolder;
  }
  spec.multiple = o.value("multiple", false);
  if (auto f = o.find("filters"); f != o.end() && f->is_array()) {
    for (const auto& item : *f) {
      // Entries of the wrong type are dropped one at a time and the rest of the request stands. A
      // filter without usable extensions is still added, with an empty list.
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
  // Must be as long as spec.buttons and never empty, because ShowDialog picks from it by the index
  // of the chosen button.
  std::vector<Json> answers;  // per button, in the order of spec.buttons
};

constexpr char kOk[] = "확인";
constexpr char kCancel[] = "취소";
constexpr char kYes[] = "예";
constexpr char kNo[] = "아니요";

// "ask" and "confirm" have a fixed pair of true/false answers and ignore "buttons"; any other op
// gets its labels and answers from "buttons". An error is returned before anything is shown.
Result<MessagePlan> PlanMessage(const std::string& op, const Json& o) {
  MessagePlan plan;
  plan.spec.message = StringOr(o, {"message"});
  plan.spec.title = StringOr(o, {"title"});
  plan.spec.kind = StringOr(o, {"kind"});
  // An empty label is treated like a missing one, so these buttons always carry text.
  auto label = [&](std::initializer_list<const char*> keys, const char* fallback) {
    std::string l = StringOr(o, keys);
    return l.empty() ? std::string(fallback) : l;
  };
  // Labels and answers are replaced together so that their positions keep matching.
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
  // The contains() test is required: operator[] on a const Json must not be used with a key that
  // is absent.
  Json buttons = o.contains("buttons") ? o["buttons"] : Json(nullptr);
  // Accepts an array of exactly `n` labels, or a bare string when `n` is 1, and each label is also
  // its button's answer. {"OkCancelCustom": ["Save", "Drop"]} makes two buttons, and the second
  // answers "Drop". The plan is left untouched when it returns false.
  auto custom = [&](const char* key, std::size_t n) -> bool {
    if (!buttons.is_object() || !buttons.contains(key)) return false;
    const Json& list = buttons[key];
    std::vector<std::string> labels;
    if (n == 1 && list.is_string()) labels.push_back(list.get<std::string>());
    if (list.is_array() && list.size() == n) {
      // A label that is not a string becomes an empty one instead of being skipped, which keeps
      // the count at `n`.
      for (const auto& l : list) labels.push_back(l.is_string() ? l.get<std::string>() : std::string());
    }
    if (labels.size() != n) return false;
    set(labels, std::vector<Json>(labels.begin(), labels.end()));
    return true;
  };
  // A missing "buttons" and an explicit null both mean the single OK button, whose answer is null
  // because there was no choice to report.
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
    // The custom calls above fill the plan as a side effect, and the chain stops at the first that
    // succeeds. Only when all three refuse does the request end here, as with {"OkCancelCustom":
    // ["A"]}, which has one label instead of two.
    return Result<MessagePlan>::Error("unknown message dialog buttons " + buttons.dump());
  }
  return plan;
}

// GTK measures in logical units and the callers expect physical pixels: 800 x 600 at scale 2
// becomes 1600 x 1200. MonitorAt does the reverse division.
PhysicalSize Size(double w, double h, double scale) { return PhysicalSize{w * scale, h * scale}; }
PhysicalPosition Position(double x, double y, double scale) { return PhysicalPosition{x * scale, y * scale}; }

// Null gives an empty result, so callers can pass a GDK lookup straight in. The scale used is the
// monitor's own, which can differ from that of the monitor the window is on.
std::optional<MonitorInfo> Monitor(GdkMonitor* monitor) {
  if (monitor == nullptr) return std::nullopt;
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geo, work;
  gdk_monitor_get_geometry(monitor, &geo);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  MonitorInfo m;
  if (model != nullptr) m.name = model;
  m.size = Size(geo.width, geo.height, scale);
  m.position = Position(geo.x, geo.y, scale);
  m.scale_factor = scale;
  m.work_size = Size(work.width, work.height, scale);
  m.work_position = Position(work.x, work.y, scale);
  return m;
}

// Either the application's dark preference or a theme name ending in "-dark", such as
// "Adwaita-dark", is enough.
bool DarkTheme() {
  gboolean dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
               nullptr);
  bool is_dark = dark || (theme != nullptr && g_str_has_suffix(theme, "-dark"));
  // g_object_get returned a copy of the name, which belongs to this function; g_free accepts null.
  g_free(theme);
  return is_dark;
}

WindowState ReadWindowState(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  // A widget that is not realized has no GdkWindow. The flags taken from `state` are then false,
  // and the frame and origin below stay zero.
  GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  WindowState w;
  w.scale_factor = gtk_widget_get_scale_factor(widget);
  const double scale = w.scale_factor;
  w.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  w.inner_size = Size(width, height, scale);
  GdkRectangle frame{0, 0, 0, 0};
  // The frame extents include the window manager's border and title bar, while the origin read
  // below is that of the window's own area; hence the separate outer and inner positions.
  if (gdk) gdk_window_get_frame_extents(gdk, &frame);
  w.outer_size = Size(frame.width, frame.height, scale);
  w.outer_position = Position(frame.x, frame.y, scale);
  int x = 0, y = 0;
  if (gdk) gdk_window_get_origin(gdk, &x, &y);
  w.inner_position = Position(x, y, scale);
  w.maximized = gtk_window_is_maximized(window);
  w.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  w.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  w.focused = gtk_window_is_active(window);
  w.visible = gtk_widget_is_visible(widget);
  w.decorated = gtk_window_get_decorated(window);
  // GTK has no separate setting for maximizing, so it follows resizable. ChangeWindow applies the
  // same rule before it toggles.
  w.resizable = w.maximizable = gtk_window_get_resizable(window);
  w.minimizable = true;
  w.closable = gtk_window_get_deletable(window);
  w.enabled = gtk_widget_is_sensitive(widget);
  w.always_on_top = (state & GDK_WINDOW_STATE_ABOVE) != 0;
  w.dark_theme = DarkTheme();
  return w;
}

Result<Json> Unsupported(const std::string& op) {
  return Result<Json>::Error("dialog operation " + op + " is not supported");
}

bool IsMainLabel(const std::string& label) { return label.empty() || label == "main"; }

}  // namespace

// No reference is taken on either widget, so Detach must run before they are destroyed. Work
// already queued then finds null and answers an error.
void GtkUiBackend::Attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
}

void GtkUiBackend::Detach() {
  window_ = nullptr;
  view_ = nullptr;
}

// The order matters: the dialogs close while calls_ is still open, so their workers get the
// cancelling answer, and only then are the remaining calls ended.
void GtkUiBackend::Shutdown() {
  CloseOpenDialogs();
  Detach();
  calls_.Close();
}

Result<Json> GtkUiBackend::ShowDialog(const std::string& op, const Json& args) {
  if (op == "open" || op == "save") {
    FileChooserSpec spec = ChooserSpec(op, DialogOptions(args));
    // The main loop keeps running while the user chooses: the dialog's callback holds `done`, and
    // the worker stays blocked in Call until it is invoked.
    return calls_.Call([this, spec](MainThreadCalls::Done done) {
      if (window_ == nullptr) return done(Result<Json>::Error(kWindowClosed));
      ShowFileChooser(window_, spec, [done, multiple = spec.multiple](std::optional<std::vector<std::string>> paths) {
        if (!paths) return done(Json(nullptr));
        // The shape follows the request and not the number of files: one chosen file "/a" gives
        // ["/a"] with "multiple" and "/a" without it.
        if (multiple) return done(Json(*paths));
        done(Json(paths->front()));
      });
    });
  }
  if (op == "message" || op == "ask" || op == "confirm") {
    // Planned on the worker, so an unknown button set is refused without a trip to the main
    // thread.
    auto plan = PlanMessage(op, DialogOptions(args));
    if (!plan.ok()) return Result<Json>::Error(plan.error());
    return calls_.Call([this, plan = plan.take()](MainThreadCalls::Done done) {
      if (window_ == nullptr) return done(Result<Json>::Error(kWindowClosed));
      ShowMessageDialog(window_, plan.spec, [done, answers = plan.answers](std::size_t chosen) {
        // An index past the end answers as the last button: 5 with two answers picks answers[1],
        // which is false for "confirm".
        done(answers.at(std::min(chosen, answers.size() - 1)));
      });
    });
  }
  return Unsupported(op);
}

void GtkUiBackend::EmitToPage(const std::string& event, const Json& payload) {
  // The dump escapes all non-ASCII characters and replaces invalid UTF-8 instead of throwing, so a
  // payload with broken bytes still reaches the page.
  std::string script =
      DeliverEventScript(event, payload.dump(-1, ' ', true, Json::error_handler_t::replace));
  // The script is moved into the task because the caller does not wait. The view is tested when
  // the task runs, as Detach may have come in between; the event is then dropped.
  PostToMain([this, script = std::move(script)] {
    if (view_ == nullptr) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

template <typename T>
Result<T> GtkUiBackend::OnMain(std::function<void(Answer<T>)> fn) {
  // Shared: after Shutdown a late answer still has somewhere to go.
  auto out = std::make_shared<std::optional<Result<T>>>();
  // calls_ carries only Json, so the typed result travels through `out`, and the null passed to
  // `done` merely wakes the worker.
  Result<Json> called = calls_.Call([out, fn = std::move(fn)](MainThreadCalls::Done done) {
    fn([out, done](Result<T> answer) {
      // Must be stored before `done`, or the worker could wake and read an empty optional.
      out->emplace(std::move(answer));
      done(Json(nullptr));
    });
  });
  // A call that failed may have left `out` empty, so this return has to come before the
  // dereference below.
  if (!called.ok()) return Result<T>::Error(called.error());
  return std::move(**out);
}

// The label is checked on the worker, but the window only on the main thread, since it can be
// detached while the request is queued. `read` must finish its work before returning, because its
// return value is the answer.
template <typename T>
Result<T> GtkUiBackend::OnWindow(const std::string& label, std::function<Result<T>(GtkWindow*)> read) {
  if (!IsMainLabel(label)) return Result<T>::Error("window not found: " + label);
  return OnMain<T>([this, read = std::move(read)](Answer<T> answer) {
    answer(window_ == nullptr ? Result<T>::Error(kWindowClosed) : read(window_));
  });
}

template <typename T>
Result<T> GtkUiBackend::OnWebview(const std::string& label, std::function<Result<T>(WebKitWebView*)> read) {
  if (!IsMainLabel(label)) return Result<T>::Error("webview not found: " + label);
  return OnMain<T>([this, read = std::move(read)](Answer<T> answer) {
    answer(view_ == nullptr ? Result<T>::Error(kWindowClosed) : read(view_));
  });
}

std::vector<std::string> GtkUiBackend::WindowLabels() { return {"main"}; }

Result<WindowState> GtkUiBackend::ReadWindow(const std::string& label) {
  return OnWindow<WindowState>(label, [](GtkWindow* window) -> Result<WindowState> { return ReadWindowState(window); });
}

Result<PhysicalPosition> GtkUiBackend::CursorPosition(const std::string& label) {
  // The pointer position is scaled with the window's factor. Without a seat or pointer device the
  // answer is 0, 0 and not an error.
  return OnWindow<PhysicalPosition>(label, [](GtkWindow* window) -> Result<PhysicalPosition> {
    int x = 0, y = 0;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return Position(x, y, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
  });
}

Result<MonitorLayout> GtkUiBackend::ReadMonitors(const std::string& label) {
  return OnWindow<MonitorLayout>(label, [](GtkWindow* window) -> Result<MonitorLayout> {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    MonitorLayout layout;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      if (auto m = Monitor(gdk_display_get_monitor(display, i))) layout.all.push_back(*m);
    }
    // Empty while the window is not realized; the primary monitor is likewise empty when the
    // display names none.
    layout.current = Monitor(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
    layout.primary = Monitor(gdk_display_get_primary_monitor(display));
    return layout;
  });
}

// Converts the physical point back to logical units with the window's scale, cutting fractions:
// (3001, 500) at scale 2 looks up (1500, 250). GDK answers with a nearby monitor when the point
// lies on none.
Result<std::optional<MonitorInfo>> GtkUiBackend::MonitorAt(const std::string& label, PhysicalPosition point) {
  return OnWindow<std::optional<MonitorInfo>>(label, [point](GtkWindow* window) -> Result<std::optional<MonitorInfo>> {
    double scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    return Monitor(gdk_display_get_monitor_at_point(gtk_widget_get_display(GTK_WIDGET(window)),
                                                    static_cast<int>(point.x / scale),
                                                    static_cast<int>(point.y / scale)));
  });
}

Status GtkUiBackend::ChangeWindow(const std::string& label, WindowChange change) {
  // The bool only gives OnWindow a result type; success or error is all that is passed on.
  Result<bool> changed = OnWindow<bool>(label, [change](GtkWindow* window) -> Result<bool> {
    switch (change) {
      case WindowChange::kToggleMaximize:
        // A window that cannot be resized is left as it is, and the call still succeeds.
        if (!gtk_window_get_resizable(window)) break;
        if (gtk_window_is_maximized(window)) {
          gtk_window_unmaximize(window);
        } else {
          gtk_window_maximize(window);
        }
        break;
      // Closing acts like the title bar's close button, so a delete-event handler can still refuse
      // it; destroying skips that question.
      case WindowChange::kClose: gtk_window_close(window); break;
      case WindowChange::kDestroy: gtk_widget_destroy(GTK_WIDGET(window)); break;
    }
    return true;
  });
  return changed.ok() ? Status::Ok() : Status::Error(changed.error());
}

Result<WebviewState> GtkUiBackend::ReadWebview(const std::string& label) {
  return OnWebview<WebviewState>(label, [](WebKitWebView* view) -> Result<WebviewState> {
    GtkWidget* widget = GTK_WIDGET(view);
    double scale = gtk_widget_get_scale_factor(widget);
    int x = 0, y = 0;
    // The position is relative to the top-level window, not to the screen.
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
    return WebviewState{Size(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), scale),
                        Position(x, y, scale)};
  });
}

Status GtkUiBackend::SetWebviewZoom(const std::string& label, double factor) {
  // The finite test is needed as well, because NaN and positive infinity both pass `factor <= 0`
  // as false.
  if (!std::isfinite(factor) || factor <= 0) return Status::Error("invalid zoom value: expected a positive number");
  Result<bool> set = OnWebview<bool>(label, [factor](WebKitWebView* view) -> Result<bool> {
    webkit_web_view_set_zoom_level(view, factor);
    return true;
  });
  return set.ok() ? Status::Ok() : Status::Error(set.error());
}

Result<PrintOutcome> GtkUiBackend::PrintDocument(const std::string& label, const std::string& html, PrintPaper paper) {
  if (!IsMainLabel(label)) return Result<PrintOutcome>::Error("webview not found: " + label);
  // Answered when the print has finished, failed or been cancelled.
  return OnMain<PrintOutcome>([this, job = PrintJob{html, paper}](Answer<PrintOutcome> answer) mutable {
    if (view_ == nullptr) return answer(Result<PrintOutcome>::Error(kWindowClosed));
    // Without the host:: prefix the name would resolve to this member function instead of the free
    // one.
    host::PrintDocument(window_, view_, std::move(job), std::move(answer));
  });
}

}  // namespace rasu::host
