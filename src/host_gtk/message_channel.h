// The native end of the command channel. The relay script (private world,
// top frame) posts the JSON text {cmd, args}; the call goes to Core::Invoke
// as window "main" of the local origin, and the reply returns as one string:
// kReplyTag + "o" + JSON of the value, or kReplyTag + "e" + the error text.
//
// A large answer (a register of thousands of members, a file's base64 text)
// goes in pieces: the first reply is kReplyTag + "p" + its first piece, and
// the relay asks for the others at once with pull messages (see
// ChannelAnswerFor and page_scripts.h). WebKit copies a reply several times
// on its way (into a string, its message buffer, shared memory, the page's
// string), each copy into fresh memory; in pieces, this process's copies of
// one piece overlap with the page reading the one before, where a whole
// answer waits for every copy of every byte before the page starts.
//
// Calls are accepted only while the web view shows a page of the app's own
// origin; otherwise they are refused with "Command {cmd} not allowed from
// this page". Only the top document's bridge reaches the relay (frames get
// none, and the events between the two are named by a secret of this run:
// see page_scripts.h).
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
//  - The call runs on the core's pools; its whole reply text (or its pieces)
//    is written there (ASCII JSON, or a valid UTF-8 error text without NUL).
//  - The main thread only hands that text to WebKit as the reply's message
//    text, and keeps the pieces not yet pulled. No JavaScript value is made
//    here at all: a value would be copied through this process's JavaScript
//    heap and a structured-clone round trip, and values made in a second
//    context on the same thread corrupt WebKit's heap. Every WebKit object of
//    a call (the reply handle, the message bytes) is touched and released on
//    the main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/json.h"
#include "core/core.h"
#include "core/thread_pool.h"
#include "host_gtk/channel_answer.h"

namespace rasu::host {

class MessageChannel {
 public:
  explicit MessageChannel(Core& core);
  ~MessageChannel() = default;
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  // Main thread: registers the handler and the relay script on `manager`;
  // `view` is the web view whose address decides the origin check.
  void Install(WebKitUserContentManager* manager, WebKitWebView* view);
  // The secret in the channel's event types (page_scripts.h), for the bridge.
  const std::string& secret() const { return secret_; }
  // Main thread: the web view is gone. Later calls are refused, and so is a
  // message still being read when it has been read; this does not wait for
  // that reading (a large message takes up to a second), so closing the
  // window is never held by it.
  void Detach();
  // True while the reader thread reads a message.
  bool Reading() const { return reading_.load(std::memory_order_acquire) > 0; }

  // Messages up to this size are read on the main thread at arrival (well
  // under a millisecond); larger ones on the reader thread.
  static constexpr std::size_t kInlineReadLimit = 64 * 1024;
  // Answers whose JSON is longer go in pieces of about this size.
  static constexpr std::size_t kPieceBytes = 512 * 1024;
  // Pieces not pulled within this time (the page went away) are dropped.
  static constexpr gint64 kPieceLifetimeUs = 60 * G_USEC_PER_SEC;

 private:
  struct Call;
  struct Pieces;
  static gboolean OnMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self);
  void Start(Call* call, std::string_view text);
  static void Answer(Call* call, std::string text);
  static void AnswerInPieces(Call* call, ChannelAnswer answer);
  static void Pull(Call* call, std::string_view text);

  Core& core_;
  const std::string secret_;
  WebKitWebView* view_ = nullptr;
  std::atomic<bool> detached_{false};
  std::atomic<int> reading_{0};  // messages posted to the reader, not yet done
  // Pieces of answers still to be pulled; main thread only. Shared with the
  // calls in flight, which may end after the channel.
  std::shared_ptr<Pieces> pieces_;
  ThreadPool reader_;  // reads large messages, nothing else
};

}  // namespace rasu::host
