// Scripts the app injects into every page at document start, ahead of the
// page's own scripts.
//
// The command channel has two halves:
//  - the bridge (page world, every frame) defines window.__RASU_INTERNALS__
//    with invoke(cmd, args) -> Promise that rejects with one plain string;
//  - the relay (a private script world, top frame only) is the one script
//    that can reach the native message handler; page code cannot touch it.
// They talk through DOM events on the top document with string details:
//   request  "__rasu_ipc_request"     "<id>\n<JSON {cmd, args}>"
//   reply    "__rasu_ipc_reply:<id>"  "o<JSON value>" or "e<error text>",
//            or a large answer's pieces: "p<a|s><count> <key>\n<JSON>" first,
//            then "c<index>\n<JSON>" for each other piece (the relay pulls
//            those from the native side with kPullMark messages)
// (The reply names its call in the event's type, so the text reaches the
// bridge as WebKit made it, with nothing joined to it.)
// A frame whose top document it may not touch (another origin) gets no
// channel at all.
#pragma once

#include <string>

namespace rasu::host {

// Name of the native message handler and of the private world it lives in.
inline constexpr char kMessageHandler[] = "rasu";
inline constexpr char kRelayWorld[] = "rasu-relay";
// The native side answers every message with a text, "o<JSON>" or
// "e<error>", handed over as the reply's message text (which WebKit passes
// on untouched; see MessageChannel::Answer), so the relay sees it as the
// message of a rejection. This tag marks our texts: a rejection without it
// is WebKit's own failure and reaches the page as an error.
inline constexpr char kReplyTag[] = "rasu:";
// The start of the relay's pull messages (a command message is a JSON
// object, so it never starts so); the relay refuses to forward a request of
// the page that does.
inline constexpr char kPullMark[] = "?";

// Page world, all frames: the bridge global with the in-shell flag
// (inShell: true) and the window/web-view labels. The plugins' page scripts
// (link script, alert, path separators) follow it and build on it.
const std::string& BridgeScript();
// Private world, top frame only: forwards requests to the native handler.
const std::string& RelayScript();
// A script that hands `event` with `payload_json` to the page's listeners
// (window.__RASU_DELIVER_EVENT__ of the page and its same-origin frames).
std::string DeliverEventScript(const std::string& event, const std::string& payload_json);

}  // namespace rasu::host
