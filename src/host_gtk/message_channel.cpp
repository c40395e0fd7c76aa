#include "host_gtk/message_channel.h"

#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {

Result<ChannelRequest> ParseChannelRequest(const char* text, std::size_t size) {
  Json msg = Json::parse(text, text + size, nullptr, false);
  if (msg.is_discarded() || !msg.is_object()) return Result<ChannelRequest>::Error("invalid command message");
  auto cmd = msg.find("cmd");
  if (cmd == msg.end() || !cmd->is_string()) return Result<ChannelRequest>::Error("invalid command message");
  ChannelRequest req;
  req.cmd = cmd->get<std::string>();
  auto args = msg.find("args");
  req.args = (args == msg.end() || args->is_null()) ? Json::object() : std::move(*args);
  return req;
}

std::string ChannelReplyText(const Reply& reply) {
  if (!reply.ok()) return "e" + reply.error();
  return "o" + reply.value().dump(-1, ' ', false, Json::error_handler_t::replace);
}

MessageChannel::~MessageChannel() {
  if (js_ != nullptr) g_object_unref(js_);
}

void MessageChannel::Install(WebKitUserContentManager* manager, WebKitWebView* view) {
  view_ = view;
  js_ = jsc_context_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandler, kRelayWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(&MessageChannel::OnMessage), this);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      RelayScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kRelayWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_script_unref(relay);
}

gboolean MessageChannel::OnMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer data) {
  auto* self = static_cast<MessageChannel*>(data);
  webkit_script_message_reply_ref(reply);
  if (!jsc_value_is_string(value)) {
    self->Answer(reply, "einvalid command message");
    return TRUE;
  }
  const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  bool allowed = uri != nullptr && IsAppUri(uri);
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  Core& core = self->core_;
  // Parsing and the call itself run on a worker; the answer comes back here.
  core.pool().Post([self, &core, bytes, reply, allowed] {
    gsize size = 0;
    const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    Result<ChannelRequest> req = ParseChannelRequest(text ? text : "", text ? size : 0);
    g_bytes_unref(bytes);
    auto answer = [self, reply](Reply r) {
      std::string out = ChannelReplyText(r);
      PostToMain([self, reply, out = std::move(out)]() mutable { self->Answer(reply, std::move(out)); });
    };
    if (!req.ok()) return answer(Reply::Err(req.error()));
    ChannelRequest call = req.take();
    if (!allowed) return answer(Reply::Err("Command " + call.cmd + " not allowed from this page"));
    core.Invoke(std::move(call.cmd), std::move(call.args), CallContext{"main", "main", true}, std::move(answer));
  });
  return TRUE;
}

void MessageChannel::Answer(WebKitScriptMessageReply* reply, std::string text) {
  auto* owned = new std::string(std::move(text));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                     [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  JSCValue* value = jsc_value_new_string_from_bytes(js_, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(reply);
}

}  // namespace rasu::host
