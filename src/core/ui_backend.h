// What the plugins need from the host that owns the window. The app host
// shows real GTK dialogs and drives the web view; the stdio test host answers
// from a script of prepared answers. Calls come from worker threads and may
// block until the user answers.
#pragma once

#include <string>

#include "core/json.h"
#include "core/status.h"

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
