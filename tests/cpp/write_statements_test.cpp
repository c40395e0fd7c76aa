// Reading the `statements` argument and the text checks of each statement.
#include "commands/write_statements.h"

#include <gtest/gtest.h>

namespace rasu {
namespace {

// Flattens the optional problem into a plain string so that tables can compare with one EXPECT_EQ:
// an empty result means the statement was accepted. The statement holds a pointer to `values`, so
// the JSON must outlive the check. A default or temporary argument does, as it lives until the
// full expression containing the call ends.
std::string Validate(const std::string& sql, const Json& values = Json::array(), std::size_t position = 0) {
  auto problem = validate_write_statement(SqliteWriteStatement{sql, &values}, position);
  return problem ? *problem : std::string();
}

// These four messages carry position 0, the default position of Validate, so they fit only calls
// that leave that argument out.
const std::string kEmpty = "SQLite write statement 0 must not be empty";
const std::string kComments = "SQLite write statement 0 must not contain comments";
const std::string kOne = "SQLite write statement 0 must contain exactly one statement";
const std::string kKeyword = "SQLite write statement 0 must start with INSERT, UPDATE, or DELETE";

// Many inputs break several rules at once, and that pins the order. "DELETE FROM t; -- bye" has
// text after its semicolon but is reported for the comment, and "SELECT 1; SELECT 2" is reported
// for its count before its keyword. Quotes are not parsed, so a semicolon inside 'x;y' counts as a
// second statement. A bare "INSERT" passes because the keyword rule looks at the leading word and
// not at whether the SQL is complete.
TEST(WriteStatementChecks, TextRulesApplyInOrderWithTheirMessages) {
  struct Case {
    const char* sql;
    std::string want;  // empty: accepted
  } cases[] = {
      // 1: nothing left after trimming white space (Unicode White_Space).
      {"", kEmpty},
      {"  \n\t \r\n", kEmpty},
      {"\u3000\u3000\u3000", kEmpty},
      {"\v\f\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F", kEmpty},
      {"\u00A0\u2028INSERT INTO t VALUES (1)\u3000\u205F", ""},
      // U+200B is no white space: it stays and breaks the keyword.
      {"\u200BINSERT INTO t VALUES (1)", kKeyword},
      // 2: comment markers anywhere, quoted text included, before any other rule.
      {"UPDATE t SET a = 'x--y'", kComments},
      {"DELETE FROM t; -- bye", kComments},
      {"INSERT INTO t VALUES (1) /* note */", kComments},
      {"INSERT INTO t VALUES ('*/')", kComments},
      {"-- only a comment", kComments},
      {"SELECT 1; /* x", kComments},
      // 3: one statement; one trailing ";" (white space around it allowed).
      {"INSERT INTO t VALUES (1);", ""},
      {"INSERT INTO t VALUES (1);  \n", ""},
      {"INSERT INTO t VALUES (1) \n ;\u3000", ""},
      {"INSERT INTO t VALUES (1);;", kOne},
      {"INSERT INTO t VALUES (1); ;", kOne},
      {";", kOne},
      {"  ;  ", kOne},
      {"UPDATE t SET a = 'x;y'", kOne},
      {"DELETE FROM t; DELETE FROM u", kOne},
      {"SELECT 1; SELECT 2", kOne},
      // 4: the leading run of ASCII letters is exactly INSERT, UPDATE or DELETE.
      {"insert into t values (1)", ""},
      {"Update t SET a = 1", ""},
      {"\n\t dElEtE\tFROM t", ""},
      {"DELETE\nFROM t", ""},
      {"INSERT(a) VALUES (1)", ""},
      {"INSERTS INTO t VALUES (1)", kKeyword},
      {"INSERTINTO t VALUES (1)", kKeyword},
      {"REPLACE INTO t VALUES (1)", kKeyword},
      {"SELECT * FROM t", kKeyword},
      {"BEGIN", kKeyword},
      {"DROP TABLE t", kKeyword},
      {"WITH x AS (SELECT 1) DELETE FROM t", kKeyword},
      {"(DELETE FROM t)", kKeyword},
      {"1INSERT INTO t VALUES (1)", kKeyword},
      {"INSERT", ""},
      {"UPDAT t SET a = 1", kKeyword},
      {"\xEF\xBC\xA9NSERT INTO t VALUES (1)", kKeyword},  // full-width I
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Validate(c.sql), c.want) << "sql: " << c.sql;
  }
}

// Position 4 is passed so that the two numbers in the message can be told apart: the statement
// index comes from the caller, the bind index counts from 0 within the array. For [1, [2]] the
// nested array is bind 1. With two bad values, as in [{"a": 1}, [2]], the first one is named, bind
// 0. The largest unsigned 64-bit integer also counts as primitive here.
TEST(WriteStatementChecks, OnlyPrimitiveValuesMayBeBound) {
  struct Case {
    Json values;
    std::string want;
  } cases[] = {
      {Json::array(), ""},
      {Json::parse(R"json([1, 2.5, "a", null, true, false, -3, 18446744073709551615])json"), ""},
      {Json::parse("[1, [2]]"), "SQLite write statement 4 bind 1 must be a primitive value"},
      {Json::parse(R"json([{"a": 1}, [2]])json"), "SQLite write statement 4 bind 0 must be a primitive value"},
      {Json::parse(R"json([1, 2, 3, {}])json"), "SQLite write statement 4 bind 3 must be a primitive value"},
  };
  for (const auto& c : cases) {
    // The SQL has one placeholder while the arrays hold from zero to eight values, so accepted
    // rows also show that this check does not compare the two counts.
    EXPECT_EQ(Validate("INSERT INTO t VALUES (?)", c.values, 4), c.want) << c.values.dump();
  }
}

TEST(WriteStatementChecks, TextRulesComeBeforeValueRule) {
  // A statement that is wrong on several counts is reported for the first rule.
  EXPECT_EQ(Validate("SELECT 1 -- x", Json::parse("[[1]]")), kComments);
  // Without the comment marker the same bad value is still outranked, now by the keyword rule.
  EXPECT_EQ(Validate("SELECT 1", Json::parse("[[1]]")), kKeyword);
  EXPECT_EQ(Validate("  ", Json::parse("[[1]]")), kEmpty);
}

// Every reader error starts with this text, so the table below lists only the reason that follows
// it.
const std::string kPrefix = "invalid args `statements` for command `execute_sqlite_write_transaction`: ";

// A number as `sql` has two meanings. In an object record a non-negative integer names a position,
// and it must be smaller than the record's own: record 1 with "sql": 1 names itself and fails. In
// an array record a number is just a wrong type, so [[5]] asks for a string. Negative and floating
// point numbers are also type errors, even 0.0.
TEST(WriteStatementReader, MalformedArgumentsGiveTheShellArgumentError) {
  struct Case {
    const char* args;
    std::string reason;
  } cases[] = {
      {"{}", "command execute_sqlite_write_transaction missing required key statements"},
      {R"json({"statements": {}})json", "invalid type: map, expected a sequence"},
      {R"json({"statements": "DELETE FROM t"})json", "invalid type: string \"DELETE FROM t\", expected a sequence"},
      {R"json({"statements": null})json", "invalid type: null, expected a sequence"},
      {R"json({"statements": [5]})json", "invalid type: integer `5`, expected struct SqliteWriteStatement"},
      {R"json({"statements": [null]})json", "invalid type: null, expected struct SqliteWriteStatement"},
      {R"json({"statements": ["DELETE FROM t"]})json",
       "invalid type: string \"DELETE FROM t\", expected struct SqliteWriteStatement"},
      {R"json({"statements": [[]]})json", "invalid length 0, expected struct SqliteWriteStatement with 2 elements"},
      {R"json({"statements": [["DELETE FROM t", [], 1]]})json", "invalid length 3, expected fewer elements in array"},
      {R"json({"statements": [[5]]})json", "invalid type: integer `5`, expected a string"},
      {R"json({"statements": [["DELETE FROM t", {}]]})json", "invalid type: map, expected a sequence"},
      {R"json({"statements": [["DELETE FROM t", null]]})json", "invalid type: null, expected a sequence"},
      {R"json({"statements": [{"values": []}]})json", "missing field `sql`"},
      {R"json({"statements": [{"sql": "DELETE FROM t", "values": null}]})json",
       "invalid type: null, expected a sequence"},
      {R"json({"statements": [{"sql": true}]})json", "invalid type: boolean `true`, expected a string"},
      // A text named by position: only an earlier record's, and only as a whole number.
      {R"json({"statements": [{"sql": 0}]})json", "invalid value: integer `0`, expected the position of an earlier statement"},
      {R"json({"statements": [{"sql": "DELETE FROM t"}, {"sql": 1}]})json",
       "invalid value: integer `1`, expected the position of an earlier statement"},
      {R"json({"statements": [{"sql": "DELETE FROM t"}, {"sql": -1}]})json",
       "invalid type: integer `-1`, expected a string"},
      {R"json({"statements": [{"sql": "DELETE FROM t"}, {"sql": 0.0}]})json",
       "invalid type: floating point `0.0`, expected a string"},
      // The first malformed record in list order is the one reported.
      {R"json({"statements": [{"sql": "DELETE FROM t"}, 7, []]})json",
       "invalid type: integer `7`, expected struct SqliteWriteStatement"},
  };
  for (const auto& c : cases) {
    auto read = ReadWriteStatements(Json::parse(c.args));
    // Stops the test if a case is accepted, because there would be no error to read on the next
    // line.
    ASSERT_FALSE(read.ok()) << c.args;
    EXPECT_EQ(read.error(), kPrefix + c.reason) << c.args;
  }
}

// The values may be left out in either form and then read as an empty array, whereas an explicit
// null is an error in the table above. Unknown keys such as "extra" are ignored.
TEST(WriteStatementReader, BothRecordFormsAreRead) {
  Json args = Json::parse(R"json({"statements": [
      ["DELETE FROM t"],
      ["UPDATE t SET a = ?", [1]],
      {"sql": "  INSERT INTO t VALUES (?, ?);\n", "values": ["x", null], "extra": {"ignored": true}},
      {"values": [2], "sql": "DELETE FROM t WHERE a = ?"},
      {"sql": "DELETE FROM t"}
  ]})json");
  // `values` is a pointer in each statement, so `args` is kept in a named variable that outlives
  // the dereferences below.
  auto read = ReadWriteStatements(args);
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& s = read.value();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].sql, "DELETE FROM t");
  // The is_array check matters because empty() is also true for a JSON null.
  EXPECT_TRUE(s[0].values->is_array() && s[0].values->empty());
  EXPECT_EQ(*s[1].values, Json::parse("[1]"));
  // The text is kept exactly, white space and ";" included.
  EXPECT_EQ(s[2].sql, "  INSERT INTO t VALUES (?, ?);\n");
  EXPECT_EQ(*s[2].values, Json::parse(R"json(["x", null])json"));
  EXPECT_EQ(s[3].sql, "DELETE FROM t WHERE a = ?");
  EXPECT_EQ(*s[3].values, Json::parse("[2]"));
  EXPECT_TRUE(s[4].values->empty());

  // An empty list is a successful read of zero statements, unlike a missing key.
  auto none = ReadWriteStatements(Json::parse(R"json({"statements": []})json"));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
}

// Only the text is shared; each record keeps its own values. Record 3 names record 2, which names
// record 0, so both end with the INSERT text. Record 4 names record 1, which shows that an array
// record can be the source too.
TEST(WriteStatementReader, AnObjectMayShareAnEarlierStatementsText) {
  Json args = Json::parse(R"json({"statements": [
      {"sql": "INSERT INTO t VALUES (?)", "values": [1]},
      ["DELETE FROM t WHERE a = ?", [9]],
      {"sql": 0, "values": [2]},
      {"values": [3], "sql": 2},
      {"sql": 1, "values": [8]}
  ]})json");
  auto read = ReadWriteStatements(args);
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& s = read.value();
  ASSERT_EQ(s.size(), 5u);
  // A named text is the earlier record's own (its position resolved, a chain followed).
  EXPECT_EQ(s[2].sql, "INSERT INTO t VALUES (?)");
  EXPECT_EQ(s[3].sql, "INSERT INTO t VALUES (?)");
  EXPECT_EQ(s[4].sql, "DELETE FROM t WHERE a = ?");
  EXPECT_EQ(*s[3].values, Json::parse("[3]"));
  EXPECT_EQ(*s[4].values, Json::parse("[8]"));
  // The checks see the shared text at each position.
  Json shared = Json::parse(R"json({"statements": [{"sql": "SELECT ?", "values": [1]}, {"sql": 0}]})json");
  // Reading succeeds although the text is a SELECT, since the keyword rule belongs to
  // validate_write_statement and not to the reader.
  auto bad = ReadWriteStatements(shared);
  ASSERT_TRUE(bad.ok());
  // The message names position 1, the statement being checked, and not position 0 where the text
  // was written.
  EXPECT_EQ(validate_write_statement(bad.value()[1], 1), "SQLite write statement 1 must start with INSERT, UPDATE, or DELETE");
}

}  // namespace
}  // namespace rasu
