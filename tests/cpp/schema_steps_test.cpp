// The schema steps of a database file (plugin:sql|apply_schema): the plan,
// the statement checks, and that a file is always either as it was or at the
// latest version, whichever statement fails.
#include <future>
#include <string>
#include <vector>

#include "sql/schema_steps.h"
#include "sql_fixture.h"

namespace rasu {
namespace {

// A small schema in the shape the page sends: a script step and two
// migrations, every one safe to run again.
Json SmallSchema() {
  return Json{
      {"db", kRasuDb},
      {"steps",
       Json::array({
           Json{{"version", 1},
                {"creates", Json::array({"_meta", "people", "events", "idx_events_person"})},
                {"statements",
                 Json::array({"CREATE TABLE IF NOT EXISTS _meta (key TEXT PRIMARY KEY, value TEXT)",
                              "CREATE TABLE IF NOT EXISTS people (id TEXT PRIMARY KEY, name TEXT NOT NULL)",
                              "CREATE TABLE IF NOT EXISTS events (id TEXT PRIMARY KEY, person_id TEXT)",
                              "CREATE INDEX IF NOT EXISTS idx_events_person ON events (person_id)",
                              Json{{"sql", "INSERT OR IGNORE INTO _meta (key, value) VALUES (?, ?)"},
                                   {"values", Json::array({"is_setup_completed", "0"})}}})}},
           Json{{"version", 2},
                {"statements", Json::array({Json{{"addColumn", Json::array({"people", "phone", "TEXT"})}}})}},
           Json{{"version", 3},
                {"creates", Json::array({"notes"})},
                {"statements", Json::array({"CREATE TABLE IF NOT EXISTS notes (id TEXT PRIMARY KEY, body TEXT)",
                                            "UPDATE people SET phone = '' WHERE phone IS NULL"})}},
       })},
  };
}

// Every statement of SmallSchema, counted in order across the steps.
std::size_t StatementCount(const Json& request) {
  std::size_t n = 0;
  for (const Json& step : request["steps"]) n += step["statements"].size();
  return n;
}

// SmallSchema with its k-th statement (counted across steps) replaced by one
// that fails when it runs.
Json FailingAt(std::size_t k) {
  Json request = SmallSchema();
  std::size_t n = 0;
  for (Json& step : request["steps"]) {
    for (Json& entry : step["statements"]) {
      if (n++ == k) entry = "INSERT INTO no_such_table (x) VALUES (1)";
    }
  }
  return request;
}

class SchemaStepsTest : public SqlFixture {
 protected:
  Reply Apply(Json request) { return Call("plugin:sql|apply_schema", std::move(request)); }

  std::vector<std::string> Objects() {
    std::vector<std::string> out;
    for (const Json& row : Select("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name")) {
      out.push_back(row["name"].get<std::string>());
    }
    return out;
  }

  Json Version() { return Select("SELECT value FROM _meta WHERE key = 'schema_version'"); }
};

const std::vector<std::string> kComplete = {"_meta", "events", "idx_events_person", "notes", "people"};

TEST(SchemaPlanTest, DecidesFromTheStoredVersionAndMissingObjects) {
  std::vector<SchemaStep> steps(3);
  steps[0].version = 1;
  steps[1].version = 2;
  steps[2].version = 3;
  struct Case {
    std::int64_t stored;
    std::size_t missing;
    bool newer, repair, nothing;
    std::int64_t start_after;
  };
  const Case cases[] = {
      {0, 5, false, true, false, 0},  // new file: everything
      {0, 0, false, false, false, 0}, // objects there, no version: every step again
      {1, 0, false, false, false, 1}, // an older version: the later steps
      {3, 0, false, false, true, 3},  // up to date: nothing
      {3, 2, false, true, false, 0},  // at the latest version yet incomplete: repaired from the start
      {1, 4, false, true, false, 0},  // a script an older build left half done (its version written early)
      {4, 0, true, false, true, 0},   // newer than this build: untouched
      {4, 3, true, false, true, 0},   // newer and incomplete: still untouched
  };
  for (const Case& c : cases) {
    SchemaPlan p = PlanSchema(SchemaState{c.stored, c.missing}, steps);
    EXPECT_EQ(p.newer, c.newer) << c.stored << "/" << c.missing;
    EXPECT_EQ(p.repair, c.repair) << c.stored << "/" << c.missing;
    EXPECT_EQ(p.nothing_to_do, c.nothing) << c.stored << "/" << c.missing;
    EXPECT_EQ(p.start_after, c.start_after) << c.stored << "/" << c.missing;
  }
}

TEST(SchemaStatementCheckTest, AllowsSchemaAndDataStatementsOnly) {
  auto sql = [](std::string_view text) {
    SchemaStatement s;
    s.sql = text;
    return CheckSchemaStatement(s);
  };
  for (const char* ok : {"CREATE TABLE IF NOT EXISTS t (a)", "  create index i on t (a)", "ALTER TABLE t ADD COLUMN b",
                         "DROP TRIGGER IF EXISTS x", "INSERT OR IGNORE INTO _meta VALUES ('a', 'b')",
                         "UPDATE t SET a = 1", "DELETE FROM t", "REPLACE INTO t VALUES (1)"}) {
    EXPECT_EQ(sql(ok), std::nullopt) << ok;
  }
  const std::pair<const char*, const char*> refused[] = {
      {"", "statement must not be empty"},
      {"   ", "statement must not be empty"},
      {"BEGIN", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"COMMIT", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"SAVEPOINT a", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"ATTACH DATABASE 'x' AS y", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"VACUUM INTO '/tmp/x'", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"PRAGMA writable_schema = 1", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"SELECT 1", "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE"},
      {"CREATE TABLE t (a) -- note", "statement must not contain comments"},
      {"/* x */ CREATE TABLE t (a)", "statement must not contain comments"},
  };
  for (const auto& [text, message] : refused) EXPECT_EQ(sql(text), std::string(message)) << text;

  auto column = [](std::string_view table, std::string_view name, std::string_view decl) {
    SchemaStatement s;
    s.add_column = true;
    s.table = table;
    s.column = name;
    s.declaration = decl;
    return CheckSchemaStatement(s);
  };
  EXPECT_EQ(column("people", "phone", "TEXT NOT NULL DEFAULT ''"), std::nullopt);
  EXPECT_EQ(column("people x", "phone", "TEXT"), "addColumn table must be a plain name");
  EXPECT_EQ(column("people", "1phone", "TEXT"), "addColumn column must be a plain name");
  EXPECT_EQ(column("people", "phone", " "), "addColumn declaration must not be empty");
  EXPECT_EQ(column("people", "phone", "TEXT; DROP TABLE people"), "addColumn declaration must not contain ';'");
  EXPECT_EQ(column("people", "phone", "TEXT -- x"), "addColumn declaration must not contain comments");
}

TEST_F(SchemaStepsTest, ARequestIsCheckedWholeBeforeTheFileIsTouched) {
  const std::pair<Json, const char*> bad[] = {
      {Json{{"db", kRasuDb}}, "missing field `steps`"},
      {Json{{"db", kRasuDb},
            {"steps", Json::array({Json{{"version", 1}, {"creates", {"a b"}}, {"statements", Json::array()}}})}},
       "plain name"},
      {Json{{"db", kRasuDb}, {"steps", Json::array()}}, "non-empty sequence"},
      {Json{{"db", kRasuDb},
            {"steps", Json::array({Json{{"version", 2}, {"statements", Json::array()}},
                                   Json{{"version", 2}, {"statements", Json::array()}}})}},
       "ascending order"},
      {Json{{"db", kRasuDb},
            {"steps", Json::array({Json{{"version", 1},
                                        {"statements", Json::array({"CREATE TABLE a (x)", "COMMIT"})}}})}},
       "step 1 statement 1: statement must start with"},
  };
  for (const auto& [request, expected] : bad) {
    Reply r = Apply(request);
    ASSERT_FALSE(r.ok()) << request.dump();
    EXPECT_NE(r.error().find(expected), std::string::npos) << r.error();
  }
  EXPECT_TRUE(Objects().empty());
}

TEST_F(SchemaStepsTest, ANewFileGetsEveryStepAndTheLatestVersionInOneCall) {
  Reply r = Apply(SmallSchema());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), (Json{{"from", 0}, {"to", 3}, {"applied", {1, 2, 3}}, {"repaired", false}}));
  EXPECT_EQ(Objects(), kComplete);
  EXPECT_EQ(Version(), Json::parse(R"([{"value":"3"}])"));
  EXPECT_EQ(Select("PRAGMA journal_mode"), Json::parse(R"([{"journal_mode":"wal"}])"));

  // The next opening has nothing to do and changes nothing.
  MustExecute("INSERT INTO people (id, name) VALUES ('p', '가')");
  r = Apply(SmallSchema());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), (Json{{"from", 3}, {"to", 3}, {"applied", Json::array()}, {"repaired", false}}));
  EXPECT_EQ(Select("SELECT phone FROM people"), Json::parse(R"([{"phone":null}])"));
}

TEST_F(SchemaStepsTest, AFailureAtAnyStatementLeavesTheFileAsItWasAndAGoodRunCompletesIt) {
  const std::size_t total = StatementCount(SmallSchema());
  for (std::size_t k = 0; k < total; ++k) {
    Reply r = Apply(FailingAt(k));
    ASSERT_FALSE(r.ok()) << k;
    EXPECT_NE(r.error().find("no such table: no_such_table"), std::string::npos) << r.error();
    EXPECT_TRUE(Objects().empty()) << "statement " << k;
    // The page connection is not left inside a transaction.
    MustExecute("CREATE TABLE probe (x)");
    MustExecute("DROP TABLE probe");
  }
  Reply r = Apply(SmallSchema());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(Objects(), kComplete);
}

TEST_F(SchemaStepsTest, AFailedMigrationKeepsTheOlderVersionWhole) {
  // The file is at version 1; migration 3 fails after migration 2 ran.
  Json script = SmallSchema();
  script["steps"] = Json::array({script["steps"][0]});
  ASSERT_TRUE(Apply(script).ok());
  Reply r = Apply(FailingAt(7));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("schema step 3 statement 1 failed"), std::string::npos) << r.error();
  EXPECT_EQ(Version(), Json::parse(R"([{"value":"1"}])"));
  EXPECT_EQ(Select("SELECT name FROM pragma_table_info('people') WHERE name = 'phone'"), Json::array());
}

TEST_F(SchemaStepsTest, AFileAnOlderBuildLeftIncompleteIsFinished) {
  // As an interrupted statement-by-statement script left it: some tables, a
  // version (or none), and a row that must survive.
  for (bool with_version : {false, true}) {
    for (const char* drop : {"events", "notes", "idx_events_person"}) {
      ASSERT_TRUE(Apply(SmallSchema()).ok());
      MustExecute("INSERT OR REPLACE INTO people (id, name) VALUES ('kept', '남음')");
      MustExecute(std::string(drop == std::string("idx_events_person") ? "DROP INDEX " : "DROP TABLE ") + drop);
      if (!with_version) MustExecute("DELETE FROM _meta WHERE key = 'schema_version'");

      Reply r = Apply(SmallSchema());
      ASSERT_TRUE(r.ok()) << r.error();
      // Without a version every step runs anyway; with one, the missing
      // object of a step the version claims makes it a repair.
      EXPECT_EQ(r.value()["repaired"], with_version) << drop;
      EXPECT_EQ(r.value()["applied"], Json::array({1, 2, 3})) << drop;
      EXPECT_EQ(r.value()["to"], 3) << drop;
      EXPECT_EQ(Objects(), kComplete) << drop;
      EXPECT_EQ(Version(), Json::parse(R"([{"value":"3"}])"));
      EXPECT_EQ(Select("SELECT name, phone FROM people"), Json::parse(R"([{"name":"남음","phone":""}])"));
    }
  }
}

TEST_F(SchemaStepsTest, AddColumnAddsOnlyWhatIsMissing) {
  MustExecute("CREATE TABLE people (id TEXT PRIMARY KEY, name TEXT NOT NULL, phone TEXT)");
  MustExecute("CREATE TABLE _meta (key TEXT PRIMARY KEY, value TEXT)");
  MustExecute("INSERT INTO _meta VALUES ('schema_version', '1')");
  MustExecute("CREATE TABLE events (id TEXT PRIMARY KEY, person_id TEXT)");
  MustExecute("CREATE INDEX idx_events_person ON events (person_id)");
  // Version 1 with the column of version 2 already there (a new file of an
  // older build got it from its script): the migration skips it. The table
  // of version 3 is not expected yet, so this is no repair.
  Reply r = Apply(SmallSchema());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["applied"], Json::array({2, 3}));
  EXPECT_EQ(r.value()["repaired"], false);
  EXPECT_EQ(Select("SELECT COUNT(*) AS n FROM pragma_table_info('people')"), Json::parse(R"([{"n":3}])"));
}

TEST_F(SchemaStepsTest, AFileOfANewerVersionIsLeftUntouched) {
  MustExecute("CREATE TABLE _meta (key TEXT PRIMARY KEY, value TEXT)");
  MustExecute("INSERT INTO _meta VALUES ('schema_version', '9')");
  Reply r = Apply(SmallSchema());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), (Json{{"from", 9}, {"to", 9}, {"applied", Json::array()}, {"repaired", false}}));
  EXPECT_EQ(Objects(), (std::vector<std::string>{"_meta"}));
}

TEST_F(SchemaStepsTest, TwoOpeningsAtOnceApplyTheStepsOnce) {
  auto a = std::async(std::launch::async, [&] { return Apply(SmallSchema()); });
  auto b = std::async(std::launch::async, [&] { return Apply(SmallSchema()); });
  Reply ra = a.get();
  Reply rb = b.get();
  ASSERT_TRUE(ra.ok()) << ra.error();
  ASSERT_TRUE(rb.ok()) << rb.error();
  // One of them applied every step; the other found the file done.
  Json applied = Json::array();
  for (const Reply* r : {&ra, &rb}) {
    for (const Json& v : r->value()["applied"]) applied.push_back(v);
    EXPECT_EQ(r->value()["to"], 3);
  }
  EXPECT_EQ(applied, Json::array({1, 2, 3}));
  EXPECT_EQ(Objects(), kComplete);
}

TEST_F(SchemaStepsTest, FirstReadsRunAfterTheStepsAndAnswerInOrder) {
  Json request = SmallSchema();
  request["reads"] = Json::array({
      Json{{"query", "SELECT value FROM _meta WHERE key = ?"}, {"values", {"schema_version"}}},
      Json{{"query", "SELECT * FROM no_such_table"}},
      Json{{"query", "SELECT count(*) AS n FROM notes"}, {"values", nullptr}},
  });
  // A new file: the reads see the tables the same call has just made.
  Reply r = Apply(request);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["applied"], Json::array({1, 2, 3}));
  const Json& reads = r.value()["reads"];
  ASSERT_EQ(reads.size(), 3u) << reads.dump();
  EXPECT_EQ(reads[0], Json::parse(R"({"rows":[{"value":"3"}]})"));
  EXPECT_EQ(reads[1], Json::parse(R"({"error":"no such table: no_such_table"})"));
  EXPECT_EQ(reads[2], Json::parse(R"({"rows":[{"n":0}]})"));

  // Without reads the answer has none; a newer file runs none.
  EXPECT_FALSE(Apply(SmallSchema()).value().contains("reads"));
  MustExecute("UPDATE _meta SET value = '9' WHERE key = 'schema_version'");
  Reply newer = Apply(request);
  ASSERT_TRUE(newer.ok()) << newer.error();
  EXPECT_EQ(newer.value(), (Json{{"from", 9}, {"to", 9}, {"applied", Json::array()}, {"repaired", false}}));
}

TEST_F(SchemaStepsTest, MalformedReadsAreRefusedBeforeTheFileIsTouched) {
  for (const Json& reads : {Json("SELECT 1"), Json::array({Json("SELECT 1")}), Json::array({Json{{"query", 1}}}),
                            Json::array({Json{{"query", "SELECT 1"}, {"values", "x"}}})}) {
    Json request = SmallSchema();
    request["reads"] = reads;
    Reply r = Apply(request);
    ASSERT_FALSE(r.ok()) << reads.dump();
    EXPECT_NE(r.error().find("reads"), std::string::npos) << r.error();
  }
  EXPECT_TRUE(Objects().empty());
}

TEST_F(SchemaStepsTest, UnknownDatabaseIsRefused) {
  Json request = SmallSchema();
  request["db"] = "sqlite:other.db";
  Reply r = Apply(request);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "database sqlite:other.db not loaded");
}

}  // namespace
}  // namespace rasu
