// Scripts the app injects into every page at document start, ahead of the
// page's own scripts.
//
// The command channel has two halves, both in the top frame only:
//  - the bridge (page world) defines window.__RASU_INTERNALS__ with
//    invoke(cmd, args) -> Promise that rejects with one plain string;
//  - the relay (a private script world) is the one script that can reach
//    the native message handler; page code cannot touch it.
// They talk through DOM events on the top document with string details:
//   request  "__rasu_ipc_request:<secret>"       "<id>\n<JSON {cmd, args}>"
//   reply    "__rasu_ipc_reply:<secret>:<id>"    "o<JSON value>" or
//            "e<error text>", or a large answer's pieces:
//            "p<a|s><count> <key>\n<JSON>" first, then "c<index>\n<JSON>"
//            for each other piece (the relay pulls those from the native
//            side with kPullMark messages)
// (The reply names its call in the event's type, so the text reaches the
// bridge as WebKit made it, with nothing joined to it.)
//
// Frames: the channel answers the top document alone. A frame gets no
// bridge, so the app's code in a frame finds no shell, and alerts and
// outside links in a frame take WebKit's own paths (native dialog, the
// window's open check). A frame of the app's own origin (or a blank or
// srcdoc frame, which takes its parent's) can still dispatch DOM events on
// the top document, so the event types carry a secret of this process run
// (random, put into both scripts by the native side): a frame cannot name
// the request event, nor listen to a reply. The bridge keeps its own copies
// of the DOM functions it calls, so a page script that replaces them cannot
// read the secret off an event either. (A frame that runs code in the top
// document's own realm through window.top is that document's code; frames
// with content the app does not trust must therefore be sandboxed without
// allow-same-origin, or come from another origin, which the bridge and the
// channel's origin check both refuse.)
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

// A new secret for the channel's event types: 32 hex digits from the
// system's random source.
std::string NewChannelSecret();
// Page world, top frame: the bridge global with the in-shell flag
// (inShell: true) and the window/web-view labels. The plugins' page scripts
// (link script, alert, path separators) follow it and build on it.
std::string BridgeScript(const std::string& secret);
// Private world, top frame: forwards requests to the native handler.
std::string RelayScript(const std::string& secret);
// A script that hands `event` with `payload_json` to the page's listeners
// (window.__RASU_DELIVER_EVENT__ of the top document; frames, which have no
// channel, get no events either).
std::string DeliverEventScript(const std::string& event, const std::string& payload_json);

}  // namespace rasu::host
