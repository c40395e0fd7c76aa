#include "host_gtk/message_channel.h"

#include <algorithm>

#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {

namespace {

// The JavaScript context in which WebKit handed over the latest message (a
// reference; main thread only). WebKit makes one such context and replaces
// it after a while without messages; replies are made in the newest one, so
// no reply value ever lives in a context WebKit no longer uses while it uses
// another. Kept to the end of the process.
JSCContext* g_reply_context = nullptr;

void NoteMessageContext(JSCContext* context) {
  if (context == g_reply_context) return;
  g_object_ref(context);
  if (g_reply_context != nullptr) g_object_unref(g_reply_context);
  g_reply_context = context;
}

}  // namespace

// One call from arrival to answer. Created and destroyed on the main thread;
// the worker threads only carry the pointer.
struct MessageChannel::Call {
  WebKitScriptMessageReply* reply;  // a reference
  bool allowed;                     // the page was of the app's origin
};

std::string ChannelReplyText(Reply reply) {
  if (!reply.ok()) return "e" + reply.error();
  std::string json =
      reply.json_text() ? reply.take_json_text() : reply.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  if (std::all_of(json.begin(), json.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    json.insert(json.begin(), 'o');  // ASCII already (a document's base64 text): no second copy
    return json;
  }
  std::string out;
  out.reserve(json.size() + json.size() / 4 + 1);
  out += 'o';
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
  NoteMessageContext(jsc_value_get_context(value));
  auto* call = new Call{webkit_script_message_reply_ref(reply), uri != nullptr && IsAppUri(uri)};
  if (!jsc_value_is_string(value)) {
    Answer(call, "einvalid command message");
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

// Main thread: hands the text to the page and ends the call.
void MessageChannel::Answer(Call* call, std::string text) {
  // JavaScriptCore reads the text as UTF-8 and turns anything else into an
  // empty string; an error text quoting stray bytes keeps its readable part.
  if (!g_utf8_validate_len(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    text = valid;
    g_free(valid);
  }
  // The string is copied into the value; `text` only has to outlive the call.
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(g_reply_context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(call->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(call->reply);
  delete call;
}

}  // namespace rasu::host
