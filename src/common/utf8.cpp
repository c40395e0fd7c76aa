/*
 * Decodes UTF-8 one character at a time and repairs text that contains malformed bytes. ValidUtf8
 * advances by the length DecodeUtf8At reports, for valid and invalid sequences alike.
 */
#include "common/utf8.h"

namespace rasu {

Utf8Char DecodeUtf8At(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  char32_t code;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    need = 2;
    code = b0 & 0x1f;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    need = 3;
    code = b0 & 0x0f;
    if (b0 == 0xe0) lo = 0xa0;  // no overlong forms
    if (b0 == 0xed) hi = 0x9f;  // no surrogates
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    need = 4;
    code = b0 & 0x07;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;  // nothing above U+10FFFF
  } else {
    return {};
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (i + k >= s.size()) return {0, k, false};
    unsigned char b = byte(i + k);
    bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xbf);
    // The length covers only the bytes accepted so far, so the offending byte is decoded afresh:
    // E2 82 41 fails at k = 2, giving one replacement followed by "A".
    if (!ok) return {0, k, false};
    code = (code << 6) | (b & 0x3f);
  }
  return {code, need, true};
}

std::string ValidUtf8(std::string in) {
  std::size_t i = 0;
  Utf8Char c;
  while (i < in.size() && (c = DecodeUtf8At(in, i)).valid) i += c.length;
  // Text that is valid throughout goes back without being rebuilt; otherwise the valid prefix is
  // kept and the repair starts at i.
  if (i == in.size()) return in;
  std::string out = in.substr(0, i);
  while (i < in.size()) {
    c = DecodeUtf8At(in, i);
    if (c.valid) {
      out.append(in, i, c.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += c.length;
  }
  return out;
}

}  // namespace rasu
