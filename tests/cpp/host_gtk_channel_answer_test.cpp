// The channel's answer texts for the page: every byte ASCII, the same value
// as the answer, and a large answer in pieces that give it back whole, cut
// only between elements (arrays) or between characters (anything else).
#include <gtest/gtest.h>

#include <string>

#include "host_gtk/channel_answer.h"
#include "host_gtk/page_scripts.h"

namespace rasu::host {
namespace {

bool Ascii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The JSON of piece `i` (later pieces carry their pull reply's header).
std::string PieceJson(const ChannelAnswer& a, std::size_t i) {
  if (i == 0) return a.pieces[0];
  const std::string head = std::string(kReplyTag) + "c" + std::to_string(i) + "\n";
  EXPECT_EQ(a.pieces[i].substr(0, head.size()), head);
  return a.pieces[i].substr(head.size());
}

TEST(ChannelAnswer, PiecesGiveBackTheWholeValue) {
  // Elements hold everything a cut must not fall into: commas and brackets
  // inside strings, escaped quotes and backslashes, nested containers,
  // characters of two to four bytes.
  Json rows = Json::array();
  for (int i = 0; i < 400; ++i) {
    rows.push_back({{"name", "교인, [" + std::to_string(i) + "]"},
                    {"note", i % 3 ? "say \"hi\", {x}" : "back\\slash\\\\\",\"],"},
                    {"nested", {{"a", {1, 2, {{"b", "🎂 ⛪, ]"}}}}}},
                    {"n", i}});
  }
  std::string base64(300000, 'A');
  std::string korean;
  for (int i = 0; i < 40000; ++i) korean += "한";
  const struct {
    const char* name;
    Json value;
    bool array;  // pieces are arrays of their own
  } cases[] = {
      {"rows", rows, true},
      {"one large string (a file's base64 text)", Json(base64), false},
      {"Korean text, cut between characters", Json(korean), false},
      {"an object", Json{{"rows", rows}, {"count", 400}}, false},
      {"an array of one large element", Json::array({base64}), false},
  };
  for (const auto& c : cases) {
    const std::string json = c.value.dump();
    ChannelAnswer a = ChannelAnswerFor(Reply::OkJsonText(json), 4096);
    ASSERT_GT(a.pieces.size(), 1u) << c.name;
    EXPECT_LE(a.pieces.size(), kMaxPieces) << c.name;
    EXPECT_TRUE(a.text.empty()) << c.name;
    EXPECT_EQ(a.array, c.array) << c.name;
    Json joined = Json::array();
    std::string text;
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
      EXPECT_TRUE(Ascii(a.pieces[i])) << c.name << " piece " << i;
      const std::string piece = PieceJson(a, i);
      if (a.array) {
        Json part = Json::parse(piece, nullptr, false);
        ASSERT_TRUE(part.is_array()) << c.name << " piece " << i;
        for (auto& e : part) joined.push_back(std::move(e));
      } else {
        text += piece;
      }
    }
    EXPECT_EQ(a.array ? joined : Json::parse(text), c.value) << c.name;
  }
}

TEST(ChannelAnswer, SmallAnswersAndErrorsGoWhole) {
  const struct {
    Reply reply;
    std::string text;
  } cases[] = {
      {Reply::Ok(Json{{"name", "교인"}}), std::string(kReplyTag) + "o{\"name\":\"\\uad50\\uc778\"}"},
      {Reply::OkJsonText("[1,2,3]"), std::string(kReplyTag) + "o[1,2,3]"},
      {Reply::Ok(), std::string(kReplyTag) + "onull"},
      {Reply::Err("없는 파일\xff: a\0b"), std::string(kReplyTag) + "e없는 파일\xEF\xBF\xBD: a"},
      {Reply::Err(std::string("a\0b", 3)), std::string(kReplyTag) + "ea\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    ChannelAnswer a = ChannelAnswerFor(c.reply, 4096);
    EXPECT_TRUE(a.pieces.empty());
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(ChannelReplyText(c.reply), c.text);
  }
  // An error is never cut, whatever its length.
  ChannelAnswer a = ChannelAnswerFor(Reply::Err(std::string(10000, 'x')), 4096);
  EXPECT_TRUE(a.pieces.empty());
  EXPECT_EQ(a.text.size(), std::string(kReplyTag).size() + 1 + 10000);
}

}  // namespace
}  // namespace rasu::host
