#include "host_gtk/page_scripts.h"

#include "core/json.h"
#include "host_gtk/origins.h"

namespace rasu::host {
namespace {

constexpr char kBridge[] = R"JS((() => {
  if (window.__RASU_INTERNALS__) return;
  const REQUEST = "__rasu_ipc_request";
  const REPLY = "__rasu_ipc_reply:";
  const token = Math.random().toString(36).slice(2) + ":";
  let next = 0;

  function topDocument() {
    try {
      return window.top.document;
    } catch (_) {
      return null;
    }
  }

  // `reply` is "o" + JSON text or "e" + the error text; slices share the
  // text's storage, so a large answer is not copied again before the parse.
  function settle(call, reply) {
    const body = reply.slice(1);
    if (reply.charAt(0) !== "o") {
      call.reject(body);
      return;
    }
    let value;
    try {
      value = JSON.parse(body);
    } catch (err) {
      call.reject("invalid reply for " + call.cmd + ": " + String(err && err.message ? err.message : err));
      return;
    }
    call.resolve(value);
  }

  function invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      const name = String(cmd);
      const doc = topDocument();
      if (!doc) {
        reject("Command " + name + " not allowed from this page");
        return;
      }
      let text;
      try {
        text = JSON.stringify({ cmd: name, args: args === undefined ? {} : args });
      } catch (err) {
        reject(String(err && err.message ? err.message : err));
        return;
      }
      const id = token + ++next;
      const type = REPLY + id;
      const onReply = (event) => {
        if (typeof event.detail !== "string") return;
        doc.removeEventListener(type, onReply);
        settle({ cmd: name, resolve, reject }, event.detail);
      };
      doc.addEventListener(type, onReply);
      doc.dispatchEvent(new CustomEvent(REQUEST, { detail: id + "\n" + text }));
    });
  }

  // Plugins' page scripts may add their own members to the object.
  Object.defineProperty(window, "__RASU_INTERNALS__", {
    value: {
      invoke,
      inShell: true,
      metadata: Object.freeze({
        currentWindow: Object.freeze({ label: "main" }),
        currentWebview: Object.freeze({ label: "main", windowLabel: "main" }),
      }),
    },
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
)JS";

constexpr char kRelay[] = R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.@HANDLER@;
  if (!handler) return;
  const TAG = "@TAG@";
  document.addEventListener("__rasu_ipc_request", (event) => {
    const detail = event.detail;
    if (typeof detail !== "string") return;
    const cut = detail.indexOf("\n");
    if (cut < 0) return;
    const id = detail.slice(0, cut);
    const answer = (text) => document.dispatchEvent(new CustomEvent("__rasu_ipc_reply:" + id, { detail: text }));
    handler.postMessage(detail.slice(cut + 1)).then(
      () => answer("einvalid reply from the shell"),
      (err) => {
        const text = err && typeof err.message === "string" ? err.message : String(err);
        answer(text.startsWith(TAG) ? text.slice(TAG.length) : "e" + text);
      },
    );
  }, true);
})();
)JS";

std::string Substitute(std::string text, const std::string& key, const std::string& value) {
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

}  // namespace

const std::string& BridgeScript() {
  static const std::string s = kBridge;
  return s;
}

const std::string& RelayScript() {
  static const std::string s = Substitute(Substitute(kRelay, "@HANDLER@", kMessageHandler), "@TAG@", kReplyTag);
  return s;
}

std::string DeliverEventScript(const std::string& event, const std::string& payload_json) {
  // ASCII-only JSON keeps U+2028/U+2029 and stray bytes out of the source.
  std::string name = Json(event).dump(-1, ' ', true, Json::error_handler_t::replace);
  return "(function(e,p){var d=function(w){try{if(typeof w.__RASU_DELIVER_EVENT__==='function')"
         "w.__RASU_DELIVER_EVENT__(e,p)}catch(_){}try{for(var i=0;i<w.frames.length;i++)d(w.frames[i])}"
         "catch(_){}};d(window)})(" +
         name + "," + payload_json + ");";
}

}  // namespace rasu::host
