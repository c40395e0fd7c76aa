// Operating-system errors in the form the page shows: "{strerror} (os error {n})".
#pragma once

#include <string>

namespace rasu {

std::string OsErrorText(int err);
// The text for the current errno.
std::string LastOsError();

}  // namespace rasu
