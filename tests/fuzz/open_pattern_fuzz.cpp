// The shell plugin's open pattern, compiled from the manifest built into the
// app. Whatever it lets through is an http(s) address without white space
// or the connector file in the app's configuration folder; nothing else,
// and no input (however long) may crash the matcher.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "acl/permissions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rasu::Permissions permissions;
  std::string target(reinterpret_cast<const char*>(data), size);
  if (permissions.CheckShellOpen(target)) return 0;  // refused

  std::string_view t = target;
  if (t.starts_with("http://") || t.starts_with("https://")) {
    if (t.find_first_of(" \t\n\r\f\v") != t.npos) std::abort();
    return 0;
  }
  if (!t.ends_with("rasu-calendar.mcpb") || t.find("com.rasu.church") == t.npos || t.find_first_of("\r\n") != t.npos) {
    std::abort();
  }
  return 0;
}
