#include "host_gtk/message_channel.h"

#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {

// One call from arrival to answer. Created and destroyed on the main thread;
// the worker threads only carry the pointer.
struct MessageChannel::Call {
  WebKitScriptMessageReply* reply;  // a reference
  bool allowed;                     // the page was of the app's origin
  std::shared_ptr<Pieces> pieces;
};

// The pieces of answers the page is still pulling, by key. Main thread only.
struct MessageChannel::Pieces {
  struct Held {
    std::vector<std::string> pieces;  // each released once pulled
    std::size_t left;                 // pieces not pulled yet
    gint64 made;                      // monotonic, microseconds
  };
  std::unordered_map<std::string, Held> held;
  std::uint64_t next = 0;
};

MessageChannel::MessageChannel(Core& core)
    : core_(core), secret_(NewChannelSecret()), pieces_(std::make_shared<Pieces>()), reader_(1) {}

void MessageChannel::Install(WebKitUserContentManager* manager, WebKitWebView* view) {
  view_ = view;
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandler, kRelayWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(&MessageChannel::OnMessage), this);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      RelayScript(secret_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kRelayWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_script_unref(relay);
}

void MessageChannel::Detach() {
  view_ = nullptr;
  detached_ = true;
  pieces_->held.clear();
  // A message being read now sees `detached_` before it would reach the core.
}

gboolean MessageChannel::OnMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer data) {
  auto* self = static_cast<MessageChannel*>(data);
  const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  auto* call = new Call{webkit_script_message_reply_ref(reply), uri != nullptr && IsAppUri(uri), self->pieces_};
  if (!jsc_value_is_string(value)) {
    Answer(call, ChannelReplyText(Reply::Err("invalid command message")));
    return TRUE;
  }
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  if (size > 0 && text[0] == kPullMark[0]) {
    Pull(call, std::string_view(text, size));
    g_bytes_unref(bytes);
    return TRUE;
  }
  if (size <= kInlineReadLimit) {
    self->Start(call, std::string_view(text ? text : "", text ? size : 0));
    g_bytes_unref(bytes);
    return TRUE;
  }
  self->reading_.fetch_add(1, std::memory_order_acq_rel);
  self->reader_.Post([self, call, bytes] {
    gsize n = 0;
    const char* t = static_cast<const char*>(g_bytes_get_data(bytes, &n));
    // After the window closed nothing more is read.
    self->Start(call, self->detached_ ? std::string_view() : std::string_view(t, n));
    // The bytes were made by JavaScriptCore on the main thread; they are
    // released there too.
    PostToMain([bytes] { g_bytes_unref(bytes); });
    self->reading_.fetch_sub(1, std::memory_order_acq_rel);
  });
  return TRUE;
}

// Main thread (small messages) or the reader thread (large ones).
void MessageChannel::Start(Call* call, std::string_view text) {
  Result<CommandMessage> msg = ParseCommandMessage(text);
  // The reply text is written on the thread that answers; the value is made
  // on the main thread.
  auto answer = [call](Reply r) {
    PostToMain([call, out = ChannelAnswerFor(std::move(r), kPieceBytes)]() mutable {
      if (out.pieces.empty()) {
        Answer(call, std::move(out.text));
      } else {
        AnswerInPieces(call, std::move(out));
      }
    });
  };
  if (!msg.ok()) return answer(Reply::Err(msg.error()));
  CommandMessage m = msg.take();
  if (!call->allowed || detached_) return answer(Reply::Err("Command " + m.cmd + " not allowed from this page"));
  core_.Invoke(std::move(m.cmd), std::move(m.args), CallContext{"main", "main", true}, std::move(answer));
}

// Main thread: hands the text to the page and ends the call. The text is
// valid UTF-8 without NUL (ChannelReplyText) and goes as the reply's message
// text: WebKit carries that string to the page as it is, whereas a reply
// value would be copied through a JavaScript heap of this process and a
// structured-clone round trip first (about a third of a large select's time
// in the window). The relay tells our texts from WebKit's own by kReplyTag.
void MessageChannel::Answer(Call* call, std::string text) {
  webkit_script_message_reply_return_error_message(call->reply, text.c_str());
  webkit_script_message_reply_unref(call->reply);
  delete call;
}

// Main thread: the first piece goes now, as kReplyTag + "p" + "a" (array
// pieces) or "s" (slices) + the count + " " + the key + "\n" + the piece; the
// others wait for the relay's pulls.
void MessageChannel::AnswerInPieces(Call* call, ChannelAnswer answer) {
  Pieces& store = *call->pieces;
  const gint64 now = g_get_monotonic_time();
  std::erase_if(store.held, [now](const auto& entry) { return now - entry.second.made > kPieceLifetimeUs; });
  char random[17];
  std::snprintf(random, sizeof random, "%08x%08x", g_random_int(), g_random_int());
  const std::string key = std::to_string(++store.next) + "-" + random;
  const std::size_t count = answer.pieces.size();
  std::string first = std::string(kReplyTag) + 'p' + (answer.array ? 'a' : 's') + std::to_string(count) + ' ' + key +
                      '\n' + answer.pieces[0];
  answer.pieces[0] = std::string();
  store.held.emplace(key, Pieces::Held{std::move(answer.pieces), count - 1, now});
  Answer(call, std::move(first));
}

// Main thread: a pull, kPullMark + key + " " + index, answered with that
// piece's reply, kReplyTag + "c" + index + "\n" + its JSON.
void MessageChannel::Pull(Call* call, std::string_view text) {
  Pieces& store = *call->pieces;
  const std::size_t space = text.find(' ');
  std::size_t index = 0;
  auto held = store.held.end();
  if (call->allowed && space != std::string_view::npos) {
    const char* from = text.data() + space + 1;
    const char* to = text.data() + text.size();
    if (std::from_chars(from, to, index).ptr == to) held = store.held.find(std::string(text.substr(1, space - 1)));
  }
  // A piece is pulled once (an empty one was taken already).
  if (held == store.held.end() || index == 0 || index >= held->second.pieces.size() ||
      held->second.pieces[index].empty()) {
    return Answer(call, ChannelReplyText(Reply::Err("the rest of this answer is no longer available")));
  }
  std::string piece = std::move(held->second.pieces[index]);
  if (--held->second.left == 0) store.held.erase(held);
  Answer(call, std::move(piece));
}

}  // namespace rasu::host
