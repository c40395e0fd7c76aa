// What the GTK host needs to know about the page's event listeners: whether
// the page listens for an event (e.g. a close request it wants to handle
// itself), and forgetting a page's listeners when the page is replaced.
#pragma once

#include <string_view>

namespace rasu {

class Core;

// Sent to the page when the user asks to close its window and the page
// listens for it: the window stays open and the page decides, closing it
// itself ("plugin:window|destroy") once it may. Without a listener the
// web view's own leave-page hold decides.
inline constexpr char kCloseRequestedEvent[] = "rasu://close-requested";

// True when a page of window `window` registered a listener for `event`
// through "plugin:event|listen" and has not removed it.
bool PageListensTo(const Core& core, std::string_view event, std::string_view window);
// Drops every listener registered from window `window` (call on page load).
void ForgetPageListeners(const Core& core, std::string_view window);

}  // namespace rasu
