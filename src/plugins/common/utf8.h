// Text from the system (file contents, file names, program output) may hold
// bytes that are not UTF-8; the command channel carries only valid UTF-8.
#pragma once

#include <string>

namespace rasu {

// Valid UTF-8 is returned unchanged; every byte that starts no valid
// sequence becomes U+FFFD.
std::string ValidUtf8(std::string text);

}  // namespace rasu
