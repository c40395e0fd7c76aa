#include "host_gtk/message_channel.h"

#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/page_scripts.h"
#include "plugins/common/utf8.h"

namespace rasu::host {

// One call from arrival to answer. Created and destroyed on the main thread;
// the worker threads only carry the pointer.
struct MessageChannel::Call {
  WebKitScriptMessageReply* reply;  // a reference
  bool allowed;                     // the page was of the app's origin
};

std::string ChannelReplyText(Reply reply) {
  std::string out = kReplyTag;
  if (!reply.ok()) {
    // Error texts may quote stray bytes (a file name, program output); the
    // text travels as a C string, so a NUL, which would cut it short, reads
    // U+FFFD like any other byte that cannot be shown.
    const std::string error = ValidUtf8(reply.error());
    out.reserve(out.size() + 1 + error.size());
    out += 'e';
    for (char c : error) {
      if (c == '\0') {
        out += "\xEF\xBF\xBD";
      } else {
        out += c;
      }
    }
    return out;
  }
  std::string json =
      reply.json_text() ? reply.take_json_text() : reply.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  // The exact size of the ASCII text: a character outside ASCII becomes one
  // \u escape (6 bytes) or two (above U+FFFF, 12 bytes).
  std::size_t size = json.size();
  for (char ch : json) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) continue;
    size += c >= 0xF0 ? 11 : c >= 0xC0 ? 5 : static_cast<std::size_t>(-1);
  }
  out += 'o';
  if (size == json.size()) {  // ASCII already (a document's base64 text): no second copy
    json.insert(0, out);
    return json;
  }
  out.reserve(out.size() + size);
  AppendAsciiJson(out, json);
  return out;
}

void MessageChannel::Install(WebKitUserContentManager* manager, WebKitWebView* view) {
  view_ = view;
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandler, kRelayWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(&MessageChannel::OnMessage), this);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      RelayScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kRelayWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_script_unref(relay);
}

void MessageChannel::Detach() {
  view_ = nullptr;
  detached_ = true;
  // A message being read now sees `detached_` before it would reach the core.
  reader_.WaitIdle();
}

gboolean MessageChannel::OnMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer data) {
  auto* self = static_cast<MessageChannel*>(data);
  const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  auto* call = new Call{webkit_script_message_reply_ref(reply), uri != nullptr && IsAppUri(uri)};
  if (!jsc_value_is_string(value)) {
    Answer(call, ChannelReplyText(Reply::Err("invalid command message")));
    return TRUE;
  }
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  if (size <= kInlineReadLimit) {
    self->Start(call, std::string_view(text ? text : "", text ? size : 0));
    g_bytes_unref(bytes);
    return TRUE;
  }
  self->reader_.Post([self, call, bytes] {
    gsize n = 0;
    const char* t = static_cast<const char*>(g_bytes_get_data(bytes, &n));
    self->Start(call, std::string_view(t, n));
    // The bytes were made by JavaScriptCore on the main thread; they are
    // released there too.
    PostToMain([bytes] { g_bytes_unref(bytes); });
  });
  return TRUE;
}

// Main thread (small messages) or the reader thread (large ones).
void MessageChannel::Start(Call* call, std::string_view text) {
  Result<CommandMessage> msg = ParseCommandMessage(text);
  // The reply text is written on the thread that answers; the value is made
  // on the main thread.
  auto answer = [call](Reply r) {
    PostToMain([call, out = ChannelReplyText(std::move(r))]() mutable { Answer(call, std::move(out)); });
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

}  // namespace rasu::host
