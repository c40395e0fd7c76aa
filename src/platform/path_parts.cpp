/*
 * Works on path text alone, without asking the file system.
 */
#include "platform/path_parts.h"

namespace rasu {

std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    // For the last component end is path.size(), so start passes it and the loop ends; an empty
    // path gives no parts.
    start = end + 1;
  }
  return parts;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace rasu
