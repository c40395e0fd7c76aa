// plugin:sql|select writes its rows straight to JSON text; that text must be
// exactly what the JSON tree of the same rows prints, for every kind of value.
#include "sql/pool.h"
#include "sql/registry.h"
#include "sql_fixture.h"

namespace rasu {
namespace {

// Runs each query twice against the preloaded database: once as a page call whose answer arrives
// as finished text, and once through Page() and Select, whose rows become a Json tree that is then
// dumped. Both returns the two strings side by side and the test compares them byte for byte, so
// any difference in number format, escaping, column order or repeated names shows. Table v is
// created before the loop but is needed only by the last query, which reads the rows inserted just
// before it.
class SqlSelectTextTest : public SqlFixture {
 protected:
  // The select's answer text, and the tree path's text for the same query.
  std::pair<std::string, std::string> Both(const std::string& query, Json values = Json::array()) {
    Reply r = Call("plugin:sql|select", Json{{"db", kRasuDb}, {"query", query}, {"values", values}});
    EXPECT_TRUE(r.ok()) << r.error();
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value; the next line therefore has to cope with a null pointer itself.
    EXPECT_NE(r.json_text(), nullptr);
    std::string text = r.json_text() ? *r.json_text() : "";
    auto page = core_->databases().Find(kRasuDb)->Page();
    EXPECT_TRUE(page.ok());
    auto rows = (*page.value()).Select(query, values, BindRule::kPage);
    EXPECT_TRUE(rows.ok()) << rows.error();
    // Indent -1 prints on one line and false keeps Korean as UTF-8. The replace handler turns
    // invalid bytes such as x'ff' into U+FFFD; the default handler would throw on the stray-byte
    // cases.
    return {text, rows.value().dump(-1, ' ', false, Json::error_handler_t::replace)};
  }
};

TEST_F(SqlSelectTextTest, EveryKindOfValueReadsAsTheTreeWouldPrintIt) {
  ASSERT_TRUE(Call("plugin:sql|execute", Json{{"db", kRasuDb}, {"query", "CREATE TABLE v (k TEXT, x)"}}).ok());
  // The reals include values that change on the way: 9007199254740993.0 has no exact double and
  // becomes 9007199254740992, and 1e999 overflows to infinity, which the tree prints as null.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"integers", "SELECT 0, -1, 9223372036854775807, -9223372036854775808"},
      {"reals", "SELECT 0.1, 1e300, -0.0, 1.5, 2.0, 1e-7, 123456789.125"},
      {"more reals", "SELECT 0.1 + 0.2, 5e-324, 1.7976931348623157e308, -1e-300, 1e999, -1e999, 9007199254740993.0, "
                     "CAST(9223372036854775807 AS REAL), 1e16, 123e-20"},
      {"empty texts and NUL", "SELECT '', ' ', char(0), 'a' || char(0) || 'b', x'' , CAST(x'00' AS TEXT)"},
      {"null and blob", "SELECT NULL, x'00ff10', x''"},
      {"quotes and escapes", "SELECT '\"q\" \\ back', char(1) || char(31) || char(127) || char(10) || char(9) || char(8) || char(12) || char(13)"},
      {"Korean and emoji", "SELECT '교인 김철수', '🎂 ⛪ 📅'"},
      {"stray bytes", "SELECT CAST(x'61e28262' AS TEXT), CAST(x'c080' AS TEXT), CAST(x'eda080' AS TEXT), "
                      "CAST(x'f4908080' AS TEXT), CAST(x'e282' AS TEXT), CAST(x'ff' AS TEXT)"},
      {"more stray bytes", "SELECT CAST(x'80' AS TEXT), CAST(x'c3' AS TEXT), CAST(x'c328' AS TEXT), CAST(x'e0a0' AS TEXT), "
                           "CAST(x'f09f8e' AS TEXT), CAST(x'f8888080' AS TEXT), CAST(x'22c3a95c' AS TEXT), "
                           "CAST(x'efbfbd' AS TEXT), CAST(x'eda0bdedb080' AS TEXT), CAST(x'410a80' || x'0142' AS TEXT)"},
      {"blobs", "SELECT x'000102fdfeff', x'22', zeroblob(3), CAST('교' AS BLOB)"},
      {"odd column names", "SELECT 1 AS \"a\"\"b\", 2 AS \"줄\nbreak\", 3 AS \"\""},
      {"repeated column names", "SELECT 1 AS a, 2 AS b, 3 AS a"},
      {"no rows", "SELECT 1 AS a WHERE 0"},
  };
  for (const auto& [name, query] : cases) {
    auto [text, tree] = Both(query);
    EXPECT_EQ(text, tree) << name;
    // Equality alone would pass if both texts were broken alike. With exceptions turned off, a
    // parse failure gives a discarded value instead of throwing.
    EXPECT_FALSE(Json::parse(text, nullptr, false).is_discarded()) << name;
  }
  // Many rows, bound values.
  ASSERT_TRUE(Call("plugin:sql|execute",
                   Json{{"db", kRasuDb},
                        {"query", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                  "INSERT INTO v SELECT '교인 ' || i, i * 0.5 FROM n"}})
                  .ok());
  auto [text, tree] = Both("SELECT * FROM v WHERE x > ? ORDER BY x", Json::array({10}));
  EXPECT_EQ(text, tree);
  // x is i * 0.5, so x > 10 holds from i = 21 to 500, which is 480 rows.
  EXPECT_EQ(Json::parse(text).size(), 480u);
}

}  // namespace
}  // namespace rasu
