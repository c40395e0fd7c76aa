// plugin:sql|select writes its rows straight to JSON text; that text must be
// exactly what the JSON tree of the same rows prints, for every kind of value.
#include "sql/pool.h"
#include "sql/registry.h"
#include "sql_fixture.h"

namespace rasu {
namespace {

class SqlSelectTextTest : public SqlFixture {
 protected:
  // The select's answer text, and the tree path's text for the same query.
  std::pair<std::string, std::string> Both(const std::string& query, Json values = Json::array()) {
    Reply r = Call("plugin:sql|select", Json{{"db", kRasuDb}, {"query", query}, {"values", values}});
    EXPECT_TRUE(r.ok()) << r.error();
    EXPECT_NE(r.json_text(), nullptr);
    std::string text = r.json_text() ? *r.json_text() : "";
    auto page = core_->databases().Find(kRasuDb)->Page();
    EXPECT_TRUE(page.ok());
    auto rows = (*page.value()).Select(query, values, BindRule::kPage);
    EXPECT_TRUE(rows.ok()) << rows.error();
    return {text, rows.value().dump(-1, ' ', false, Json::error_handler_t::replace)};
  }
};

TEST_F(SqlSelectTextTest, EveryKindOfValueReadsAsTheTreeWouldPrintIt) {
  ASSERT_TRUE(Call("plugin:sql|execute", Json{{"db", kRasuDb}, {"query", "CREATE TABLE v (k TEXT, x)"}}).ok());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"integers", "SELECT 0, -1, 9223372036854775807, -9223372036854775808"},
      {"reals", "SELECT 0.1, 1e300, -0.0, 1.5, 2.0, 1e-7, 123456789.125"},
      {"null and blob", "SELECT NULL, x'00ff10', x''"},
      {"quotes and escapes", "SELECT '\"q\" \\ back', char(1) || char(31) || char(127) || char(10) || char(9) || char(8) || char(12) || char(13)"},
      {"Korean and emoji", "SELECT '교인 김철수', '🎂 ⛪ 📅'"},
      {"stray bytes", "SELECT CAST(x'61e28262' AS TEXT), CAST(x'c080' AS TEXT), CAST(x'eda080' AS TEXT), "
                      "CAST(x'f4908080' AS TEXT), CAST(x'e282' AS TEXT), CAST(x'ff' AS TEXT)"},
      {"odd column names", "SELECT 1 AS \"a\"\"b\", 2 AS \"줄\nbreak\", 3 AS \"\""},
      {"repeated column names", "SELECT 1 AS a, 2 AS b, 3 AS a"},
      {"no rows", "SELECT 1 AS a WHERE 0"},
  };
  for (const auto& [name, query] : cases) {
    auto [text, tree] = Both(query);
    EXPECT_EQ(text, tree) << name;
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
  EXPECT_EQ(Json::parse(text).size(), 480u);
}

}  // namespace
}  // namespace rasu
