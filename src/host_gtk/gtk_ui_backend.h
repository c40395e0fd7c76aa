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
// Window ops (WindowOp, label "main"):
//   title, inner_size, outer_size ({width, height} in physical pixels),
//   inner_position, outer_position, cursor_position ({x, y}), scale_factor,
//   is_maximized, is_minimized, is_fullscreen, is_focused, is_visible,
//   is_decorated, is_resizable, is_maximizable, is_minimizable, is_closable,
//   is_enabled, is_always_on_top, theme ("light" | "dark"),
//   current_monitor, primary_monitor, available_monitors,
//   monitor_from_point {x, y}, get_all_windows,
//   internal_toggle_maximize, close, destroy
// Web-view ops (WebviewOp, label "main"):
//   set_webview_zoom {value: factor > 0} -> null; webview_zoom -> factor;
//   webview_size, webview_position, get_all_webviews,
//   internal_toggle_devtools (developer tools are off: does nothing),
//   print_document {html, landscape?} -> "printed" | "cancelled", answered
//   when the print is over (see document_printer.h)
// Any other op (activity_name, scene_identifier: other platforms) answers
// "... is not supported".
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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
  Result<Json> WindowOp(const std::string& label, const std::string& op, const Json& args) override;
  Result<Json> WebviewOp(const std::string& label, const std::string& op, const Json& args) override;
  void EmitToPage(const std::string& event, const Json& payload) override;

 private:
  Result<Json> WindowOpOnMain(const std::string& op, const Json& args);
  Result<Json> WebviewOpOnMain(const std::string& op, const Json& args);

  MainThreadCalls calls_;
  // Main thread only.
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace rasu::host
