// The window side of the plugins on GTK: native dialogs, window and web-view
// operations, and events delivered into the page. Plugins call it from
// worker threads; every operation runs on the main thread while the worker
// waits.
//
// Dialog ops (ShowDialog):
//   "open"     {options?: {title, defaultPath, filters: [{name, extensions}],
//              multiple, directory}} -> path | [paths] | null
//   "save"     {options?: {title, defaultPath, filters}} -> path | null
//   "message"  {message, title?, kind?: info|warning|error, okButtonLabel?,
//              cancelButtonLabel?, buttons?} -> per buttons:
//                "Ok" (default)          null
//                "OkCancel", "YesNo"     true for OK/Yes, false otherwise
//                "YesNoCancel"           "Yes" | "No" | "Cancel"
//                {OkCustom: a}, {OkCancelCustom: [a, b]},
//                {YesNoCancelCustom: [a, b, c]}   the chosen label
//              closing the dialog answers as the last (cancelling) button
//   "ask"      {message, title?, kind?, yesButtonLabel?, noButtonLabel?} -> true/false
//   "confirm"  {message, title?, kind?, okButtonLabel?, cancelButtonLabel?} -> true/false
//   (the options may also be given flat instead of under "options")
// Window and web-view operations (core/ui_backend.h): the one window "main"
// and its web view. Developer tools are off; the print is described in
// document_printer.h.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ui_backend.h"
#include "host_gtk/main_thread.h"

namespace rasu::host {

class GtkUiBackend : public UiBackend {
 public:
  // Main thread: the window exists / is gone. Calls made without a window
  // answer an error.
  void Attach(GtkWindow* window, WebKitWebView* view);
  void Detach();
  // Main thread, once the loop has ended: closes open dialogs and answers
  // every waiting or later call with an error.
  void Shutdown();

  Result<Json> ShowDialog(const std::string& op, const Json& args) override;
  std::vector<std::string> WindowLabels() override;
  Result<WindowState> ReadWindow(const std::string& label) override;
  Result<PhysicalPosition> CursorPosition(const std::string& label) override;
  Result<MonitorLayout> ReadMonitors(const std::string& label) override;
  Result<std::optional<MonitorInfo>> MonitorAt(const std::string& label, PhysicalPosition point) override;
  Status ChangeWindow(const std::string& label, WindowChange change) override;
  Result<WebviewState> ReadWebview(const std::string& label) override;
  Status SetWebviewZoom(const std::string& label, double factor) override;
  Result<PrintOutcome> PrintDocument(const std::string& label, const std::string& html, PrintPaper paper) override;
  void EmitToPage(const std::string& event, const Json& payload) override;

 private:
  template <typename T>
  using Answer = std::function<void(Result<T>)>;
  // Runs `fn` on the main thread and waits for what it answers through its
  // callback, at once or later (a print answers when it is over).
  template <typename T>
  Result<T> OnMain(std::function<void(Answer<T>)> fn);
  // Runs `read` on the main thread with the window (the web view), unless
  // `label` is not "main" or the window is gone.
  template <typename T>
  Result<T> OnWindow(const std::string& label, std::function<Result<T>(GtkWindow*)> read);
  template <typename T>
  Result<T> OnWebview(const std::string& label, std::function<Result<T>(WebKitWebView*)> read);

  MainThreadCalls calls_;
  // Main thread only.
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace rasu::host
