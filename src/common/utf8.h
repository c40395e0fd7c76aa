// Text from the system (file contents, file names, program output) may hold
// bytes that are not UTF-8; the command channel carries only valid UTF-8.
// This is the one repair every command uses, so that one name reads the
// same in every answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rasu {

// One UTF-8 character at `i`. An invalid sequence yields valid = false and
// the length of its maximal subpart: the longest start of a well-formed
// sequence (at least one byte).
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};
Utf8Char DecodeUtf8At(std::string_view s, std::size_t i);

// Valid UTF-8 is returned unchanged; every maximal subpart of an invalid
// sequence becomes one U+FFFD (the Unicode and WHATWG rule), so
// "a\xE2\x82b" reads "a\uFFFDb" and "\xFF\xFE" reads "\uFFFD\uFFFD".
std::string ValidUtf8(std::string text);

}  // namespace rasu
