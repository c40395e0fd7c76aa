/*
 * Parses version texts and orders them, so that the updater can tell whether a release is newer
 * than the running one. Parsing cuts the text from the outside in: a leading v, the part after the
 * first plus, the part after the first dash, and the three core numbers last. Comparison reads
 * numeric identifiers again from their text and relies on parsing having refused those that do not
 * fit.
 */
#include "plugins/updater/version.h"

#include <charconv>

namespace rasu {
namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IdentifierChars(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// "0" passes but "01" does not, and a value beyond 64 bits is refused, not wrapped.
std::optional<std::uint64_t> Number(std::string_view s) {
  if (!AllDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty pieces are kept, so "1..2" gives "1", "" and "2", and the callers' checks can refuse them.
// The views point into the caller's text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t pos = s.find(sep, start);
    out.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) return out;
    start = pos + 1;
  }
}

}  // namespace

std::optional<SemVer> ParseSemVer(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // Build metadata goes first because it may hold dashes: in "1.0.0+a-b" the dash must not start a
  // pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (std::string_view id : Split(text.substr(plus + 1), '.')) {
      if (!IdentifierChars(id)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  SemVer v;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : Split(text.substr(dash + 1), '.')) {
      // An all-digit identifier must pass Number here, since CompareSemVer dereferences that
      // result unchecked.
      if (!IdentifierChars(id) || (AllDigits(id) && !Number(id))) return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = Split(text, '.');
  if (core.size() != 3) return std::nullopt;
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto n = Number(core[i]);
    if (!n) return std::nullopt;
    *parts[i] = *n;
  }
  return v;
}

std::strong_ordering CompareSemVer(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // The operands are swapped on purpose: for 1.0.0 against 1.0.0-rc this is 1 <=> 0, greater.
  if (a.pre.empty() || b.pre.empty()) return b.pre.size() <=> a.pre.size();  // a release ranks above its pre-releases
  for (std::size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
    const std::string& x = a.pre[i];
    const std::string& y = b.pre[i];
    const bool xn = AllDigits(x), yn = AllDigits(y);
    if (xn && yn) {
      if (auto c = *Number(x) <=> *Number(y); c != 0) return c;
    } else if (xn != yn) {
      return xn ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = x.compare(y) <=> 0; c != 0) {
      return c;
    }
  }
  // "rc" against "rc.1" gets here as 1 <=> 2, less.
  return a.pre.size() <=> b.pre.size();
}

bool IsNewerVersion(std::string_view candidate, std::string_view current) {
  auto a = ParseSemVer(candidate);
  auto b = ParseSemVer(current);
  return a && b && CompareSemVer(*a, *b) == std::strong_ordering::greater;
}

}  // namespace rasu
