/*
 * Builds the JavaScript that links the page to the native message handler. The bridge gives the
 * page an invoke function and turns each call into a DOM event; the relay passes that event's text
 * to the handler and sends the reply back as another event. Both event names contain a secret made
 * once by NewChannelSecret, so the two scripts must be built with the same one. Events going the
 * other way, from native code to the page, get a small script of their own.
 */
#include "host_gtk/page_scripts.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

#include "common/json.h"
#include "host_gtk/origins.h"

namespace rasu::host {
namespace {

// Each invoke listens on its own reply type, a random token plus a counter, so answers to calls in
// flight can't mix. The listener is added before the request is dispatched because the relay may
// answer during that dispatch. For an answer in pieces, "pa3 k\n[1,2]" makes three slots and fills
// slot 0; "c2\n[5]" and "c1\n[3,4]" may then come in either order, and the call resolves with
// [1,2,3,4,5] when `left` reaches 0. The concat joins one level only, so elements that are arrays
// themselves stay whole.
constexpr char kBridge[] = R"JS((() => {
  if (window.__RASU_INTERNALS__ || window.top !== window) return;
  const REQUEST = "__rasu_ipc_request:@SECRET@";
  const REPLY = "__rasu_ipc_reply:@SECRET@:";
  const token = Math.random().toString(36).slice(2) + ":";
  let next = 0;
  // Our own copies, taken before any page script runs: a page script that
  // replaced these would see the events, and their secret types, pass.
  const doc = document;
  const apply = Reflect.apply;
  const Custom = CustomEvent;
  const detailOf = Object.getOwnPropertyDescriptor(Custom.prototype, "detail").get;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const dispatch = EventTarget.prototype.dispatchEvent;

  function failure(call, err) {
    return "invalid reply for " + call.cmd + ": " + String(err && err.message ? err.message : err);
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
      call.reject(failure(call, err));
      return;
    }
    call.resolve(value);
  }

  // A large answer comes in pieces: "p" + "a" or "s" + count + " " + key +
  // "\n" + the first piece, then "c" + index + "\n" + piece for the others,
  // in any order. Array pieces ("a") are parsed as they arrive, while the
  // next ones are still on their way, and their elements joined; slices
  // ("s") are joined and parsed once all are in. Answers true when the call
  // is settled.
  function gather(call, state, reply) {
    const cut = reply.indexOf("\n");
    let index = 0;
    if (reply.charAt(0) === "p") {
      state.array = reply.charAt(1) === "a";
      state.parts = new Array(parseInt(reply.slice(2, cut), 10) || 0);
      state.left = state.parts.length;
    } else {
      index = parseInt(reply.slice(1, cut), 10);
    }
    if (!state.parts || !(index >= 0 && index < state.parts.length) || state.parts[index] !== undefined) {
      call.reject("invalid reply for " + call.cmd);
      return true;
    }
    const body = reply.slice(cut + 1);
    if (state.array) {
      try {
        state.parts[index] = JSON.parse(body);
      } catch (err) {
        call.reject(failure(call, err));
        return true;
      }
    } else {
      state.parts[index] = body;
    }
    if (--state.left > 0) return false;
    if (state.array) {
      call.resolve([].concat(...state.parts));
      return true;
    }
    settle(call, "o" + state.parts.join(""));
    return true;
  }

  function invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      const name = String(cmd);
      let text;
      try {
        text = JSON.stringify({ cmd: name, args: args === undefined ? {} : args });
      } catch (err) {
        reject(String(err && err.message ? err.message : err));
        return;
      }
      const id = token + ++next;
      const type = REPLY + id;
      const call = { cmd: name, resolve, reject };
      const state = { parts: null, left: 0, array: false };
      const onReply = (event) => {
        const reply = apply(detailOf, event, []);
        if (typeof reply !== "string") return;
        const kind = reply.charAt(0);
        if (kind === "p" || kind === "c") {
          if (gather(call, state, reply)) apply(unlisten, doc, [type, onReply]);
          return;
        }
        apply(unlisten, doc, [type, onReply]);
        settle(call, reply);
      };
      apply(listen, doc, [type, onReply]);
      apply(dispatch, doc, [new Custom(REQUEST, { detail: id + "\n" + text })]);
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

// Replies arrive through the promise's rejection, because the native side answers with an error
// message; a fulfilled promise is therefore reported as invalid. A first piece headed "pa3 k"
// makes the relay post pulls for "k 1" and "k 2". Their answers come back asynchronously, so the
// first piece is still dispatched ahead of them, as the bridge needs: it creates its slots from
// that piece and rejects the call if another comes sooner.
constexpr char kRelay[] = R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.@HANDLER@;
  if (!handler) return;
  const TAG = "@TAG@";
  const PULL = "@PULL@";
  const REQUEST = "__rasu_ipc_request:@SECRET@";
  const REPLY = "__rasu_ipc_reply:@SECRET@:";
  // Posts `text`; the answer (our tagged text, or WebKit's own failure as an
  // error) goes to `answer`.
  const post = (text, answer) =>
    handler.postMessage(text).then(
      () => answer("einvalid reply from the shell"),
      (err) => {
        const reply = err && typeof err.message === "string" ? err.message : String(err);
        answer(reply.startsWith(TAG) ? reply.slice(TAG.length) : "e" + reply);
      },
    );
  document.addEventListener(REQUEST, (event) => {
    const detail = event.detail;
    if (typeof detail !== "string") return;
    const cut = detail.indexOf("\n");
    if (cut < 0) return;
    const id = detail.slice(0, cut);
    const answer = (text) => document.dispatchEvent(new CustomEvent(REPLY + id, { detail: text }));
    // Pulls are this script's own messages, never the page's.
    if (detail.startsWith(PULL, cut + 1)) {
      answer("einvalid command message");
      return;
    }
    post(detail.slice(cut + 1), (reply) => {
      if (reply.charAt(0) === "p") {
        // The first piece of a large answer: ask for all the others at once,
        // before the page reads this one.
        const head = reply.slice(2, reply.indexOf("\n")).split(" ");
        const count = parseInt(head[0], 10) || 0;
        for (let i = 1; i < count; i++) post(PULL + head[1] + " " + i, answer);
      }
      answer(reply);
    });
  }, true);
})();
)JS";

// Replaces every occurrence of `key`, which must not be empty, or the search would match without
// end.
std::string Substitute(std::string text, const std::string& key, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the key is not expanded
  // again. With "x@K@y" and the value "ab", the match at 1 gives "xaby" and the search goes on at
  // 3.
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

}  // namespace

// Returns 16 random bytes as 32 lowercase hex digits, which can stand in a JavaScript string
// literal without escaping.
std::string NewChannelSecret() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // The call may be interrupted by a signal or return fewer bytes than asked, so the loop
    // continues from what it has.
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    // The system's random source is always there on the systems we run on.
    if (n <= 0) std::abort();
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // The high half goes first: 0xAF becomes "af".
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

std::string BridgeScript(const std::string& secret) { return Substitute(kBridge, "@SECRET@", secret); }

std::string RelayScript(const std::string& secret) {
  // The innermost substitution runs first and later ones also scan the text inserted before, so no
  // value may contain a placeholder still to be filled. Values go in unescaped: the handler name
  // must be a valid property name, the others must fit inside a double-quoted literal.
  return Substitute(
      Substitute(Substitute(Substitute(kRelay, "@HANDLER@", kMessageHandler), "@TAG@", kReplyTag), "@PULL@", kPullMark),
      "@SECRET@", secret);
}

// The name is quoted and escaped here, with invalid UTF-8 replaced instead of throwing;
// `payload_json` is pasted as it is, so it must already be a complete JSON value.
std::string DeliverEventScript(const std::string& event, const std::string& payload_json) {
  // ASCII-only JSON keeps U+2028/U+2029 and stray bytes out of the source.
  std::string name = Json(event).dump(-1, ' ', true, Json::error_handler_t::replace);
  // An event is dropped silently when the page has not defined the receiving function, and
  // exceptions from it are swallowed. Event "a" with payload {"n":1} ends the script with
  // ("a",{"n":1}).
  return "(function(e,p){try{if(typeof window.__RASU_DELIVER_EVENT__==='function')"
         "window.__RASU_DELIVER_EVENT__(e,p)}catch(_){}})(" +
         name + "," + payload_json + ");";
}

}  // namespace rasu::host
