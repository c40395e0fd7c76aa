#include "platform/os_error.h"

#include <cerrno>
#include <cstring>

namespace rasu {

std::string OsErrorText(int err) {
  char buf[256];
  // GNU strerror_r returns the message, possibly not in buf.
  const char* msg = strerror_r(err, buf, sizeof buf);
  return std::string(msg) + " (os error " + std::to_string(err) + ")";
}

std::string LastOsError() { return OsErrorText(errno); }

}  // namespace rasu
