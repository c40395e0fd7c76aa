// Rules both the page and the native side apply, and the one UTF-8 repair.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "commands/documents_store.h"
#include "common/json.h"
#include "common/utf8.h"
#include "test_dirs.h"

namespace rasu {
namespace {

// The page's Node test reads the same file (web/tests/unit/documents-rules.test.ts).
TEST(SharedRulesTest, CategoryNamesFollowTheSharedTable) {
  std::ifstream in(std::string(RASU_SOURCE_DIR) + "/tests/fixtures/category-names.json");
  ASSERT_TRUE(in) << "fixture missing";
  Json table = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_GT(table["cases"].size(), 20u);
  for (const Json& c : table["cases"]) {
    const std::string name = c["name"].get<std::string>();
    EXPECT_EQ(documents::CheckCategory(name).ok(), c["valid"].get<bool>()) << Json(name).dump();
  }
  EXPECT_TRUE(documents::CheckCategory("").ok()) << "the root";
}

// One U+FFFD per maximal subpart of an invalid sequence.
TEST(SharedRulesTest, InvalidUtf8BecomesOneReplacementPerMaximalSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\xE2\x82" "b", "a" + r + "b"},              // a truncated three-byte sequence
      {"\xE2\x82", r},                               // ... at the end
      {"\xF0\x9F\x8E", r},                           // a truncated four-byte sequence
      {"\xFF\xFE", r + r},                           // bytes that start nothing
      {"\xC0\xAF", r + r},                           // an overlong form
      {"\xE0\x80\x80", r + r + r},                   // overlong: E0 needs A0..BF next
      {"\xED\xA0\x80", r + r + r},                   // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},           // above U+10FFFF
      {"\x80\x80", r + r},                           // lone continuation bytes
      {"한\xED\x95", "한" + r},                      // Hangul, then a cut Hangul
      {"ok \xF0\x9F\x8E\x82", "ok \xF0\x9F\x8E\x82"},  // valid text unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidUtf8(c.in), c.out) << Json(ValidUtf8(c.in)).dump();
    EXPECT_EQ(documents::PathText(c.in).get<std::string>(), c.out);
  }
}

}  // namespace
}  // namespace rasu
