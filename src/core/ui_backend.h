// What the plugins need from the host that owns the window. The app host
// shows real GTK dialogs and drives the web view; the stdio test host answers
// from a script of prepared answers. Calls come from worker threads and may
// block until the user answers.
//
// Operations the plugins pass on, by their page-side names, with the page's
// argument object unchanged unless noted:
//
// ShowDialog(op, args):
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
// WindowOp(label, op, args), args = {label?, ...}: "activity_name",
//   "available_monitors", "close", "current_monitor", "cursor_position",
//   "destroy", "get_all_windows", "inner_position", "inner_size",
//   "internal_toggle_maximize", "is_always_on_top", "is_closable",
//   "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
//   "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
//   "is_resizable", "is_visible", "monitor_from_point" {x, y},
//   "outer_position", "outer_size", "primary_monitor", "scale_factor",
//   "scene_identifier", "theme", "title". Sizes and positions as {width,
//   height} / {x, y} in physical pixels, scale_factor a number, theme "light"
//   or "dark", monitors {name, size, position, scaleFactor} or null. An
//   operation the host cannot do answers an error, never a made-up value.
//
// WebviewOp(label, op, args): "set_webview_zoom" {label?, value} (value is
//   already checked to be a finite number above 0), "get_all_webviews",
//   "webview_position", "webview_size", "internal_toggle_devtools",
//   "print_document" {label?, html, landscape?} (html already checked to be a
//   non-empty text, landscape absent or a boolean) → "printed" or
//   "cancelled" once the print is over, an error when it failed.
//
// EmitToPage(event, payload): the page's bridge calls the handlers the page
//   registered for `event` ("plugin:event|listen"). Whether the page listens
//   for an event, e.g. a close request it wants to decide itself, is
//   answered by PageListensTo() of plugins/common/events.h; call
//   ForgetPageListeners() when a new page loads.
#pragma once

#include <string>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

class UiBackend {
 public:
  virtual ~UiBackend() = default;
  // op: "open", "save", "message", "ask", "confirm". Answers the JSON the page
  // receives: for open a path, a list of paths or null; for save a path or
  // null; for ask/confirm a boolean; for message null (or the button chosen).
  virtual Result<Json> ShowDialog(const std::string& op, const Json& args) = 0;
  // Window and web-view operations by their page-side names, for the window
  // with the given label.
  virtual Result<Json> WindowOp(const std::string& label, const std::string& op, const Json& args) = 0;
  virtual Result<Json> WebviewOp(const std::string& label, const std::string& op, const Json& args) = 0;
  // Delivers an event to the page(s).
  virtual void EmitToPage(const std::string& event, const Json& payload) = 0;
};

}  // namespace rasu
