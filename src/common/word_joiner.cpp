#include "common/word_joiner.h"

#include "common/utf8.h"

namespace rasu {
namespace {

constexpr char32_t kJoiner = 0x2060;
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Conjoining jamo: leading consonants, vowels, trailing consonants (the
// old forms of the extension blocks included).
bool LeadingJamo(char32_t c) { return InRange(c, 0x1100, 0x115F) || InRange(c, 0xA960, 0xA97F); }
bool VowelOrFinalJamo(char32_t c) { return InRange(c, 0x1160, 0x11FF) || InRange(c, 0xD7B0, 0xD7FF); }

bool Hangul(char32_t c) {
  return LeadingJamo(c) || VowelOrFinalJamo(c) || InRange(c, 0xAC00, 0xD7A3)  // syllables
         || InRange(c, 0x3131, 0x318E)                                        // compatibility jamo
         || InRange(c, 0xFFA0, 0xFFDC);                                       // halfwidth forms
}

// The spaces that give a line break: the ends of a word.
bool BreakingSpace(char32_t c) {
  return InRange(c, 0x09, 0x0D) || c == 0x20 || c == 0x85 || c == 0x1680 || InRange(c, 0x2000, 0x2006) ||
         InRange(c, 0x2008, 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

// A character drawn with the one before it: a joiner between them would
// tear the pair apart (a vowel from its consonant, an accent from its
// letter).
bool JoinsPrevious(char32_t prev, char32_t c) {
  if (VowelOrFinalJamo(c) && Hangul(prev)) return true;
  if (LeadingJamo(c) && LeadingJamo(prev)) return true;
  return c == kZeroWidthJoiner || InRange(c, 0x0300, 0x036F) || InRange(c, 0x1AB0, 0x1AFF) ||
         InRange(c, 0x1DC0, 0x1DFF) || InRange(c, 0x20D0, 0x20FF) || InRange(c, 0x302A, 0x302F) ||
         InRange(c, 0x3099, 0x309A) || InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0xFE20, 0xFE2F) ||
         InRange(c, 0xE0100, 0xE01EF);
}

}  // namespace

std::string JoinKoreanWords(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  bool have_prev = false;  // a character of the current word came before
  char32_t prev = 0;       // that character (0 for bytes that are not UTF-8)
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char ch = DecodeUtf8At(text, i);
    char32_t c = ch.valid ? ch.code : 0;
    bool space = ch.valid && BreakingSpace(c);
    if (have_prev && !space && (Hangul(prev) || Hangul(c)) && prev != kJoiner && c != kJoiner &&
        prev != kZeroWidthJoiner && !JoinsPrevious(prev, c)) {
      out += kWordJoiner;
    }
    out.append(text.substr(i, ch.length));
    have_prev = !space;
    prev = c;
    i += ch.length;
  }
  return out;
}

}  // namespace rasu
