// What the plugins need from the host that owns the window. The app host
// shows real GTK dialogs and drives the web view; the stdio test host answers
// from a script of prepared answers. Calls come from worker threads and may
// block until the user answers.
//
// ShowDialog(op, args): by the page-side names, with the page's argument
// object unchanged:
//   "open"    args = the page's options: {title?, filters?: [{name,
//             extensions: ["hwp", ..]}], multiple?, directory?, recursive?,
//             defaultPath?, canCreateDirectories?}
//             → a path, a list of paths when multiple, or null (cancelled)
//   "save"    args = {title?, filters?, defaultPath?, canCreateDirectories?}
//             → a path or null
//   "message" args = {message, title?, kind?: "info" | "warning" | "error",
//             okButtonLabel?, buttons?}; buttons: "Ok" | "OkCancel" | "YesNo" |
//             "YesNoCancel" | {OkCustom: label} | {OkCancelCustom: [ok, cancel]}
//             | {YesNoCancelCustom: [yes, no, cancel]}; absent means one OK button
//             → the button chosen: "Ok", "Cancel", "Yes", "No" or the custom
//             label; true/false for the first/last button and null (closed)
//             are accepted too. The alert replacement sends {message} alone and
//             does not wait for the answer.
//   "ask"     args = {message, title?, kind?, yesButtonLabel?, noButtonLabel?} → boolean
//   "confirm" args = {message, title?, kind?, okButtonLabel?, cancelButtonLabel?} → boolean
//   The page's window.confirm is not routed here: the host answers the web
//   view's own script-dialog request.
//
// The window and its web view: typed operations, one for each thing the
//   host does; the window and webview plugins map the page-side names onto
//   them and shape the answers the page receives. Each names the window or
//   web view by its label ("main"); an unknown label or a window that is
//   gone answers an error, never a made-up value. Sizes and positions are in
//   physical pixels.
//
// EmitToPage(event, payload): the page's bridge calls the handlers the page
//   registered for `event` ("plugin:event|listen"). Whether the page listens
//   for an event, e.g. a close request it wants to decide itself, is
//   answered by PageListensTo() of plugins/common/events.h; call
//   ForgetPageListeners() when a new page loads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

struct PhysicalSize {
  double width = 0;
  double height = 0;
};

struct PhysicalPosition {
  double x = 0;
  double y = 0;
};

struct MonitorInfo {
  std::optional<std::string> name;  // the model, when the system names one
  PhysicalSize size;
  PhysicalPosition position;
  int scale_factor = 1;
  // The part that panels and docks leave free.
  PhysicalSize work_size;
  PhysicalPosition work_position;
};

// What the page may read of a window, read in one go.
struct WindowState {
  std::string title;
  double scale_factor = 1;
  PhysicalSize inner_size;  // the content, without the frame
  PhysicalSize outer_size;  // with the frame
  PhysicalPosition inner_position;
  PhysicalPosition outer_position;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool focused = false;
  bool visible = false;
  bool decorated = false;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = false;
  bool closable = false;
  bool enabled = false;
  bool always_on_top = false;
  bool dark_theme = false;
};

// The monitors of the window's display.
struct MonitorLayout {
  std::vector<MonitorInfo> all;
  std::optional<MonitorInfo> current;  // the one the window is on
  std::optional<MonitorInfo> primary;
};

// The changes a page may make to its window.
enum class WindowChange {
  kToggleMaximize,  // maximise, or restore a maximised window; nothing when it is not resizable
  kClose,           // as the title bar's close button does (the page may still be asked)
  kDestroy,         // gone at once
};

struct WebviewState {
  PhysicalSize size;
  PhysicalPosition position;  // within its window
};

enum class PrintOutcome { kPrinted, kCancelled };

// The paper a document is printed on: A4, portrait or landscape, with the
// same margin on every side (millimetres, 0 or more and at most
// kMaxPrintMarginMm, checked by the caller).
struct PrintPaper {
  bool landscape = false;
  double margin_mm = 0;
};
inline constexpr double kMaxPrintMarginMm = 50;

class UiBackend {
 public:
  virtual ~UiBackend() = default;
  // op: "open", "save", "message", "ask", "confirm". Answers the JSON the page
  // receives: for open a path, a list of paths or null; for save a path or
  // null; for ask/confirm a boolean; for message null (or the button chosen).
  virtual Result<Json> ShowDialog(const std::string& op, const Json& args) = 0;

  // The labels of the windows there are.
  virtual std::vector<std::string> WindowLabels() = 0;
  virtual Result<WindowState> ReadWindow(const std::string& label) = 0;
  // The pointer's position on the window's display.
  virtual Result<PhysicalPosition> CursorPosition(const std::string& label) = 0;
  virtual Result<MonitorLayout> ReadMonitors(const std::string& label) = 0;
  // The monitor at (or nearest to) a point of the window's display.
  virtual Result<std::optional<MonitorInfo>> MonitorAt(const std::string& label, PhysicalPosition point) = 0;
  virtual Status ChangeWindow(const std::string& label, WindowChange change) = 0;

  virtual Result<WebviewState> ReadWebview(const std::string& label) = 0;
  // `factor` is a finite number above 0 (1 is 100 %).
  virtual Status SetWebviewZoom(const std::string& label, double factor) = 0;
  // Prints `html` (a whole document) in a web view of the host's own, never
  // in the page; answered once the print is over (or cancelled), an error
  // when it failed.
  virtual Result<PrintOutcome> PrintDocument(const std::string& label, const std::string& html, PrintPaper paper) = 0;

  // Delivers an event to the page(s).
  virtual void EmitToPage(const std::string& event, const Json& payload) = 0;
};

}  // namespace rasu
