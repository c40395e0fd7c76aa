/*
 * Repairs text in two passes over one length check: the first skips the valid prefix, the second
 * copies the rest and substitutes bad bytes.
 */
#include "plugins/common/utf8.h"

namespace rasu {

std::string ValidUtf8(std::string in) {
  auto seq_len = [&](std::size_t i) -> std::size_t {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    // Bounds for the second byte only: E0 and F0 rule out overlong forms, ED surrogates, F4 values
    // above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return 0;
    }
    if (i + n > in.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
      if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    }
    return n;
  };
  std::size_t i = 0;
  for (std::size_t n; i < in.size() && (n = seq_len(i)) != 0;) i += n;
  if (i == in.size()) return in;
  std::string out = in.substr(0, i);
  while (i < in.size()) {
    std::size_t n = seq_len(i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Moves one byte, not a whole sequence: E2 82 41 becomes two U+FFFD and "A".
      ++i;
    } else {
      out.append(in, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace rasu
