// The native end of the command channel. The relay script (private world,
// top frame) posts the JSON text {cmd, args}; the call goes to Core::Invoke
// as window "main" of the local origin, and the reply returns as one string:
// "o" + JSON of the value, or "e" + the error text.
//
// Calls are accepted only while the web view shows a page of the app's own
// origin; otherwise they are refused with "Command {cmd} not allowed from
// this page". JSON text is parsed and written on worker threads, so large
// base64 payloads (documents up to 100 MiB) do not stall the window.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "core/core.h"
#include "core/json.h"

namespace rasu::host {

class MessageChannel {
 public:
  explicit MessageChannel(Core& core) : core_(core) {}
  ~MessageChannel();
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  // Main thread: registers the handler and the relay script on `manager`;
  // `view` is the web view whose address decides the origin check.
  void Install(WebKitUserContentManager* manager, WebKitWebView* view);
  // Main thread: the web view is gone; later calls are refused.
  void Detach() { view_ = nullptr; }

 private:
  static gboolean OnMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self);
  void Answer(WebKitScriptMessageReply* reply, std::string text);

  Core& core_;
  WebKitWebView* view_ = nullptr;
  JSCContext* js_ = nullptr;  // makes the reply values
};

// The request text -> {cmd, args}, or an error text.
struct ChannelRequest {
  std::string cmd;
  Json args;
};
Result<ChannelRequest> ParseChannelRequest(const char* text, std::size_t size);
// The reply text for an answer.
std::string ChannelReplyText(const Reply& reply);

}  // namespace rasu::host
