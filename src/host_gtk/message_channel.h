// The native end of the command channel. The relay script (private world,
// top frame) posts the JSON text {cmd, args}; the call goes to Core::Invoke
// as window "main" of the local origin, and the reply returns as one string:
// kReplyTag + "o" + JSON of the value, or kReplyTag + "e" + the error text.
//
// Calls are accepted only while the web view shows a page of the app's own
// origin; otherwise they are refused with "Command {cmd} not allowed from
// this page".
//
// Threads and ownership (WebKit's JavaScriptCore objects are not thread-safe,
// and its allocator must see them freed where they were made):
//  - The message arrives on the main thread. Its text is taken out as bytes
//    there; a small message is parsed at once, a large one (documents travel
//    as base64 text of up to 140 MB) on the channel's own reader thread. That
//    thread does nothing but read messages, so a call is never queued behind
//    commands or plugin operations that may be waiting, say, for the page to
//    COMMIT a transaction whose COMMIT is the message being read. The bytes
//    go back to the main thread to be released.
//  - The call runs on the core's pools; its whole reply text is written
//    there (ASCII JSON, or a valid UTF-8 error text without NUL).
//  - The main thread only hands that text to WebKit as the reply's message
//    text. No JavaScript value is made here at all: a value would be copied
//    through this process's JavaScript heap and a structured-clone round
//    trip, and values made in a second context on the same thread corrupt
//    WebKit's heap. Every WebKit object of a call (the reply handle, the
//    message bytes) is touched and released on the main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "core/core.h"
#include "core/json.h"
#include "core/thread_pool.h"

namespace rasu::host {

class MessageChannel {
 public:
  explicit MessageChannel(Core& core) : core_(core), reader_(1) {}
  ~MessageChannel() = default;
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  // Main thread: registers the handler and the relay script on `manager`;
  // `view` is the web view whose address decides the origin check.
  void Install(WebKitUserContentManager* manager, WebKitWebView* view);
  // Main thread: the web view is gone. Later calls are refused, and once this
  // returns no message still being read reaches the core.
  void Detach();

  // Messages up to this size are read on the main thread at arrival (well
  // under a millisecond); larger ones on the reader thread.
  static constexpr std::size_t kInlineReadLimit = 64 * 1024;

 private:
  struct Call;
  static gboolean OnMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self);
  void Start(Call* call, std::string_view text);
  static void Answer(Call* call, std::string text);

  Core& core_;
  WebKitWebView* view_ = nullptr;
  std::atomic<bool> detached_{false};
  ThreadPool reader_;  // reads large messages, nothing else
};

// The reply text for an answer (see kReplyTag): the value's JSON with every
// character outside ASCII as a \u escape, so the page receives a
// one-byte-per-character string, which WebKit copies and JSON.parse reads at
// far less cost than a two-byte one.
std::string ChannelReplyText(Reply reply);

}  // namespace rasu::host
