// Release versions of the updater: semantic versions "MAJOR.MINOR.PATCH",
// optionally with a "-pre.release" part and "+build" metadata, and an
// optional leading "v" as release manifests often write it.
//
// Why a function of its own: the update offer hangs on one comparison, and
// an update is only ever offered for a version strictly greater than the
// running one, never an equal one or an older one (no downgrade through a
// stale or replayed manifest). Precedence follows Semantic Versioning 2.0:
// numbers compare numerically, a pre-release is lower than its release,
// pre-release identifiers compare numerically when both are numeric and as
// ASCII text otherwise, numeric ones are lower than text ones, a shorter
// list is lower when all shared identifiers are equal, and build metadata
// does not count.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rasu {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers; empty for a release
};

// Nothing when `text` is not a semantic version (leading zeros, empty
// identifiers, other characters, numbers too large).
std::optional<SemVer> ParseSemVer(std::string_view text);

std::strong_ordering CompareSemVer(const SemVer& a, const SemVer& b);

// True only when both parse and `candidate` is strictly greater.
bool IsNewerVersion(std::string_view candidate, std::string_view current);

}  // namespace rasu
