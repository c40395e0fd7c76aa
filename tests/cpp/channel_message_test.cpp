// Reading command messages: the nesting limit that keeps a hostile or broken
// message from overflowing a thread's stack, the message shape, and the whole
// path of a message at the limit through the core.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "common/json.h"
#include "sql_fixture.h"
#include "test_dirs.h"

namespace rasu {
namespace {

std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inner = "1") {
  std::string out;
  out.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
  for (int i = 0; i < depth; ++i) out += open;
  out += inner;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

TEST(JsonText, NestingIsLimitedWhileReading) {
  struct Case {
    std::string name;
    std::string text;
    std::optional<JsonTextError> error;
  };
  const Case cases[] = {
      {"scalar", "5", std::nullopt},
      {"arrays at the limit", Nested(kMaxJsonDepth), std::nullopt},
      {"objects at the limit", Nested(kMaxJsonDepth, "{\"a\":", "}"), std::nullopt},
      {"arrays one over", Nested(kMaxJsonDepth + 1), JsonTextError::kTooDeep},
      {"objects one over", Nested(kMaxJsonDepth + 1, "{\"a\":", "}"), JsonTextError::kTooDeep},
      {"mixed one over", Nested((kMaxJsonDepth + 1) / 2 + 1, "[{\"k\":", "}]"), JsonTextError::kTooDeep},
      // 120 KB of brackets: the message that ended the app.
      {"60,000 arrays", Nested(60'000), JsonTextError::kTooDeep},
      {"60,000 arrays, never closed", std::string(60'000, '['), JsonTextError::kTooDeep},
      {"deep but broken", Nested(60'000) + "]", JsonTextError::kTooDeep},
      {"not JSON", "{cmd:", JsonTextError::kSyntax},
      {"trailing text", "{} x", JsonTextError::kSyntax},
      {"empty", "", JsonTextError::kSyntax},
  };
  for (const Case& c : cases) {
    JsonTextResult r = ParseJsonText(c.text);
    EXPECT_EQ(r.error, c.error) << c.name;
    if (!c.error) {
      // Copying and printing a tree at the limit is safe.
      Json copy = r.value;
      EXPECT_EQ(copy.dump(), r.value.dump()) << c.name;
    }
  }
}

TEST(JsonText, WhatSurroundsATooDeepPartIsKept) {
  JsonTextResult r = ParseJsonText("{\"id\":7,\"cmd\":\"x\",\"args\":" + Nested(50'000) + "}");
  EXPECT_EQ(r.error, JsonTextError::kTooDeep);
  EXPECT_EQ(r.value.value("id", 0), 7);
}

// `count` statements of a write message, as objects ({"sql", "values"}) or
// as arrays ([sql, values]).
std::string Statements(int count, bool objects) {
  std::string out = R"({"cmd":"execute_sqlite_write_transaction","args":{"statements":[)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    const std::string values = "[\"member-" + std::to_string(i) + R"(","김철수",)" + std::to_string(i) + ",null]";
    const std::string sql = R"s("INSERT INTO people (id, name, age, note) VALUES (?, ?, ?, ?)")s";
    out += objects ? "{\"sql\":" + sql + ",\"values\":" + values + "}" : "[" + sql + "," + values + "]";
  }
  return out + "]}}";
}

// Best of `runs` readings of `text`, in seconds; `check` sees each reading.
double ReadSeconds(const std::string& text, int runs,
                   const std::function<void(const Result<CommandMessage>&)>& check = {}) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Result<CommandMessage> r = ParseCommandMessage(text);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.ok());
    if (check) check(r);
    best = std::min(best, took.count());
  }
  return best;
}

// Reading a message costs the same per statement however many it holds (it
// used to grow with the square of the count: 200,000 statement objects took
// seven times as long as the same statements as arrays). The figures are a
// ratio of two readings on the same machine, not a time limit: sixteen times
// the statements must cost well under 16 × 2.5 times as much.
TEST(CommandMessageText, ReadingIsLinearInTheNumberOfObjects) {
  const std::string small = Statements(12'500, true);
  const std::string large = Statements(200'000, true);
  const double large_s = ReadSeconds(large, 2, [](const Result<CommandMessage>& r) {
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r.value().args["statements"].size(), 200'000u);
    EXPECT_EQ(r.value().args["statements"][199'999]["values"][0], "member-199999");
  });
  const double ratio = large_s / ReadSeconds(small, 5);
  EXPECT_LT(ratio, 40.0) << "16x the statements took " << ratio << "x as long";

  // The limit still holds behind a long array, and is found without reading
  // the array again.
  const std::string deep = large.substr(0, large.size() - 3) + "," + Nested(kMaxJsonDepth) + "]}}";
  Result<CommandMessage> refused = ParseCommandMessage(deep);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "invalid command message: nested deeper than 128 levels");
}

TEST(CommandMessageText, ShapeAndErrors) {
  struct Case {
    std::string text;
    std::string cmd;  // empty: an error is expected
    std::string args_or_error;
  };
  const std::string too_deep = "invalid command message: nested deeper than 128 levels";
  const Case cases[] = {
      {R"({"cmd":"plugin:app|version","args":{"a":[1,"b"]}})", "plugin:app|version", R"({"a":[1,"b"]})"},
      {R"({"cmd":"x"})", "x", "{}"},
      {R"({"cmd":"x","args":null})", "x", "{}"},
      {R"({"cmd":"x","args":[]})", "x", "[]"},
      {R"({"cmd":5})", "", "invalid command message"},
      {R"({"args":{}})", "", "invalid command message"},
      {R"(["cmd","x"])", "", "invalid command message"},
      {"not json", "", "invalid command message"},
      {R"({"cmd":"plugin:sql|select","args":{"values":)" + Nested(60'000) + "}}", "", too_deep},
      {R"({"cmd":"plugin:sql|select","args":{"db":"sqlite:rasu.db","query":"SELECT ?","values":[)" +
           Nested(kMaxJsonDepth - 3) + "]}}",
       "plugin:sql|select", ""},
  };
  for (const Case& c : cases) {
    Result<CommandMessage> r = ParseCommandMessage(c.text);
    if (c.cmd.empty()) {
      ASSERT_FALSE(r.ok()) << c.text.substr(0, 80);
      EXPECT_EQ(r.error(), c.args_or_error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().cmd, c.cmd);
    if (!c.args_or_error.empty()) {
      EXPECT_EQ(r.value().args.dump(), c.args_or_error);
    }
  }
}

TEST(AsciiJson, SameValueOnlyAsciiBytes) {
  const std::string cases[] = {
      R"([{"name":"교인 김철수","note":"🎂 ⛪ 📅"}])",
      R"({"키":"값","e\u0001":"\"q\" \\ é ß ÿ ǿ ߿ ࠀ ￿ 𐀀 􏿿"})",
      R"(["plain ascii",1,2.5,null,true,{}])",
      R"("")",
  };
  for (const std::string& text : cases) {
    std::string out = "o";
    AppendAsciiJson(out, text);
    EXPECT_EQ(out[0], 'o');
    for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
    EXPECT_EQ(Json::parse(out.substr(1)), Json::parse(text)) << text;
  }
  std::string out;
  AppendAsciiJson(out, "\"\xF0\x9F\x8E\x82\"");
  EXPECT_EQ(out, "\"\\ud83c\\udf82\"");
}

class DeepMessageTest : public SqlFixture {};

// The deepest message accepted goes through the whole path: read, handed to
// the sql plugin, its nested value bound as JSON text and answered.
TEST_F(DeepMessageTest, AMessageAtTheLimitIsAnsweredWhole) {
  const std::string inner = Nested(kMaxJsonDepth - 3);
  Result<CommandMessage> msg = ParseCommandMessage(
      R"({"cmd":"plugin:sql|select","args":{"db":"sqlite:rasu.db","query":"SELECT ? AS v","values":[)" + inner +
      "]}}");
  ASSERT_TRUE(msg.ok()) << msg.error();
  Reply r = Call(msg.value().cmd, std::move(msg.value().args));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), Json::array({Json{{"v", inner}}}));
}

// The test host reads its lines with the same limit and answers a too-deep
// line with an error under the line's id, then goes on.
TEST(StdioHostLines, ATooDeepLineGetsAnErrorAndTheHostGoesOn) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "rasu-deep-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "config");
  {
    std::ofstream in(dir / "in.jsonl");
    in << R"({"id":1,"cmd":"plugin:sql|select","args":{"db":"sqlite:rasu.db","query":"SELECT 1","values":)"
       << Nested(50'000) << "}}\n";
    in << R"({"id":2,"cmd":"plugin:app|version"})" << "\n";
  }
  std::string command = "HOME='" + (dir / "home").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
                        "' '" RASU_BINARY_DIR "/rasu-stdio' < '" + (dir / "in.jsonl").string() + "' > '" +
                        (dir / "out.jsonl").string() + "' 2>/dev/null";
  int status = std::system(command.c_str());
  EXPECT_EQ(status, 0);
  std::ifstream out(dir / "out.jsonl");
  std::string line;
  std::vector<Json> answers;
  while (std::getline(out, line)) answers.push_back(Json::parse(line));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], (Json{{"id", 1}, {"error", "invalid request line: nested deeper than 128 levels"}}));
  EXPECT_EQ(answers[1]["id"], 2);
  EXPECT_TRUE(answers[1].contains("ok"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rasu
