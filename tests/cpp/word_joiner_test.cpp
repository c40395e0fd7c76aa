// Korean prepared for the native dialogs: every word that holds Hangul is
// joined inside, spaces and everything without Hangul stay as they were,
// characters drawn together are never torn apart, and preparing twice
// changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "common/word_joiner.h"

namespace rasu {
namespace {

// "^" marks where a word joiner is expected (no case uses "^" itself).
std::string Joined(std::string marked) {
  std::string out;
  for (char c : marked) {
    if (c == '^') {
      out += kWordJoiner;
    } else {
      out += c;
    }
  }
  return out;
}

struct Case {
  const char* what;
  std::string in;
  std::string want;  // "^" = a joiner
};

const Case kCases[] = {
    {"empty", "", ""},
    {"one word", "저장했습니다", "저^장^했^습^니^다"},
    {"a sentence; breaks stay at spaces", "파일을 저장하지 못했습니다.", "파^일^을 저^장^하^지 못^했^습^니^다^."},
    {"newlines, tabs and double spaces kept", "첫 줄\n둘째  줄\t끝", "첫 줄\n둘^째  줄\t끝"},
    {"a single syllable is left alone", "가 나 다", "가 나 다"},
    {"no Hangul: unchanged", "Open https://example.com/a-b.pdf now", "Open https://example.com/a-b.pdf now"},
    {"digits and Latin letters joined to Hangul", "2026년 3월 PDF파일", "2026^년 3^월 PDF^파^일"},
    {"brackets and quotes inside a word", "관리자(시스템) \"주보\"를", "관^리^자^(^시^스^템^) \"^주^보^\"^를"},
    {"a link after Korean keeps its own break points", "주소:https://a.kr/x-y", "주^소^:https://a.kr/x-y"},
    {"ideographic space and zero-width space end a word", "교회\u3000소식\u200B안내", "교^회\u3000소^식\u200B안^내"},
    {"a no-break space does not end a word", "10\u00A0000원", "10\u00A0000^원"},
    {"compatibility jamo", "ㅋㅋ 확인", "ㅋ^ㅋ 확^인"},
    {"conjoining jamo stay one syllable; syllables are joined",
     "\u1100\u1161\u11A8\u1100\u1161",
     "\u1100\u1161\u11A8^\u1100\u1161"},
    {"a combining mark stays on its letter", "가\u0301나", "가\u0301^나"},
    {"a variation selector and ZWJ are not split off", "가\uFE0F나\u200D다", "가\uFE0F^나\u200D다"},
    {"joiners already there are not doubled", "가\u2060나다", "가\u2060나^다"},
    {"bytes that are not UTF-8 are kept", "가\xFF나 \xC0", "가^\xFF^나 \xC0"},
};

TEST(WordJoinerTest, JoinsTheInsideOfKoreanWordsOnly) {
  for (const auto& c : kCases) {
    EXPECT_EQ(JoinKoreanWords(c.in), Joined(c.want)) << c.what;
  }
}

TEST(WordJoinerTest, PreparingTwiceChangesNothing) {
  for (const auto& c : kCases) {
    std::string once = JoinKoreanWords(c.in);
    EXPECT_EQ(JoinKoreanWords(once), once) << c.what;
  }
}

}  // namespace
}  // namespace rasu
