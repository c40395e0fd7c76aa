// Korean text for native dialogs, prepared so that it wraps between words.
//
// Pango breaks lines by the Unicode line-breaking rules, which allow a break
// between any two Hangul syllables ("저장하지 못했습|니다"), and before a
// Hangul syllable after a digit or a Latin letter ("3|월", "PDF|파일").
// Korean is read and written word by word, spaces between words, and a word
// cut in two reads wrong. The web page keeps words whole with the style
// rule word-break: keep-all; GTK has no such switch, so the text itself
// says it: U+2060 WORD JOINER, which allows no break and draws nothing, goes
// between the characters of every word that holds Hangul, and the only
// breaks left in such a word are the spaces around it.
//
// A word is a run of characters between break-giving spaces (ASCII
// whitespace, U+3000 and the other breaking spaces, U+200B). Inside a word
// a joiner goes between two neighbours when either of them is Hangul, and
// never before a character that belongs to the one before it (a combining
// mark, a variation selector, ZWJ, a conjoining jamo vowel or final) or
// next to a joiner already there, so preparing a text twice changes nothing.
// Runs without Hangul ("https://…/a-b.pdf" in a Korean sentence) keep their
// own break points; spaces, newlines and bytes that are not UTF-8 are kept
// as they are.
//
// A word wider than its dialog still breaks: the dialogs wrap by word and
// fall back to characters only when a whole word cannot fit a line (Pango's
// word-char wrapping), so the text never runs out of the dialog.
#pragma once

#include <string>
#include <string_view>

namespace rasu {

// U+2060 WORD JOINER in UTF-8.
inline constexpr std::string_view kWordJoiner = "\xE2\x81\xA0";

// `text` with the characters of each word that holds Hangul joined (above).
std::string JoinKoreanWords(std::string_view text);

}  // namespace rasu
