/*
 * Decides whether a canonical path falls inside a scope pattern. The pattern is cut at its first
 * component holding a glob: the literal head is canonicalised and compared as a folder, and what
 * the path has below it is matched component by component. Nothing is kept between calls, and the
 * path must arrive canonical, since only the pattern's head is resolved here.
 */
#include "acl/path_scope.h"

#include <fnmatch.h>

#include <algorithm>
#include <vector>

#include "common/path_text.h"

namespace rasu {
namespace {

std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string_view part : PathParts(path)) parts.emplace_back(part);
  return parts;
}

bool HasGlob(std::string_view component) { return component.find_first_of("*?[") != std::string_view::npos; }

bool MatchGlob(const std::vector<std::string>& glob, std::size_t g, const std::vector<std::string>& parts,
               std::size_t p) {
  if (g == glob.size()) return p == parts.size();
  if (glob[g] == "**") {
    // Skipping no component is tried too, so a trailing "**" also matches the folder itself. With
    // {"**", "*.txt"} against {"a", "b.txt"}, skipping none fails on "a" and skipping one
    // succeeds.
    for (std::size_t skip = p; skip <= parts.size(); ++skip) {
      if (MatchGlob(glob, g + 1, parts, skip)) return true;
    }
    return false;
  }
  return p < parts.size() && fnmatch(glob[g].c_str(), parts[p].c_str(), 0) == 0 &&
         MatchGlob(glob, g + 1, parts, p + 1);
}

}  // namespace

bool IsSameOrBelow(std::string_view base, std::string_view canonical_path, bool folder) {
  if (canonical_path == base) return true;
  if (!folder) return false;
  if (base == "/") return !canonical_path.empty() && canonical_path.front() == '/';
  // The slash after the base is required, or "/home/u" would also cover "/home/user2".
  return canonical_path.size() > base.size() && canonical_path.substr(0, base.size()) == base &&
         canonical_path[base.size()] == '/';
}

bool MatchesScopePattern(std::string_view pattern, std::string_view canonical_path, const PathVariables& vars) {
  std::vector<std::string> parts = Split(pattern);
  std::string head;
  std::size_t i = 0;
  if (!pattern.empty() && pattern.front() == '$') {
    auto var = vars.find(parts.front());
    if (var == vars.end() || var->second.empty() || var->second.front() != '/') return false;
    head = var->second;
    i = 1;
  } else if (!pattern.empty() && pattern.front() == '/') {
    head = "/";
  } else {
    return false;
  }
  for (; i < parts.size() && !HasGlob(parts[i]); ++i) head += "/" + parts[i];
  // Without a glob this is empty, and the pattern then covers just the one path.
  std::vector<std::string> glob(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end());

  auto base = CanonicalPath(head);
  if (!base.ok() || !IsSameOrBelow(base.value(), canonical_path, true)) return false;
  std::vector<std::string> rest = Split(canonical_path.substr(base.value() == "/" ? 0 : base.value().size()));
  return MatchGlob(glob, 0, rest, 0);
}

}  // namespace rasu
