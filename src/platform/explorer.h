// Shows a folder or opens an address with the desktop's default handler
// (xdg-open). The target is one argv element; no shell is involved.
//
// The opener's verdict is waited for a short while: xdg-open ends with a
// non-zero status at once when no program can open the target (no file
// manager, no browser), and that failure must reach the user. A handler
// that is still running after the wait has started (some stay in the
// foreground until their window closes) and counts as success; the child
// is reaped in the background, so it never lingers as a zombie.
#pragma once

#include <chrono>
#include <string>

#include "common/status.h"

namespace rasu {

// How long the opener's exit status is waited for.
inline constexpr std::chrono::milliseconds kOpenerVerdictWait{1500};

Status OpenWithDesktop(const std::string& target);

// The user's text for an opener that ended with `code` (non-zero).
std::string OpenerFailedText(int code);

}  // namespace rasu
