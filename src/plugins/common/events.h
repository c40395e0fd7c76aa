// What the GTK host needs to know about the page's event listeners: whether
// the page listens for an event (e.g. a close request it wants to handle
// itself), and forgetting a page's listeners when the page is replaced.
#pragma once

#include <string_view>

namespace rasu {

class Core;

// True when a page of window `window` registered a listener for `event`
// through "plugin:event|listen" and has not removed it.
bool PageListensTo(const Core& core, std::string_view event, std::string_view window);
// Drops every listener registered from window `window` (call on page load).
void ForgetPageListeners(const Core& core, std::string_view window);

}  // namespace rasu
