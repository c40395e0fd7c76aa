// Path scopes of the file-system plugin and the local-file serving.
//
// A path is checked in its canonical form: absolute, "." and ".." applied,
// symbolic links of every existing component resolved (the missing tail of a
// path that does not exist yet is kept as written). Patterns are paths that
// may start with a path variable ($HOME, $APPCONFIG) and may hold globs: "*"
// and "?" within one component, "**" for any number of components, so that
// "X/**" covers the folder X and everything below it. The literal head of a
// pattern is canonicalised the same way before the comparison.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/status.h"
#include "platform/confined.h"

namespace rasu {

// CanonicalPath (platform/confined.h) gives the canonical form.

// Path variables by name, with the "$": {"$HOME": "/home/u", ...}. An
// unknown or empty variable makes its patterns match nothing.
using PathVariables = std::map<std::string, std::string, std::less<>>;

// True when the canonical path lies in the pattern.
bool MatchesScopePattern(std::string_view pattern, std::string_view canonical_path, const PathVariables& vars);

// True when `canonical_path` is `base` or, for a folder, lies below it.
bool IsSameOrBelow(std::string_view base, std::string_view canonical_path, bool folder);

}  // namespace rasu
