// The sql plugin (load, execute, select, close) and the registry and pool
// behind it.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "sql/pool.h"
#include "sql/registry.h"
#include "sql_fixture.h"

namespace rasu {
namespace {

namespace fs = std::filesystem;

// Sends the SQL plugin's commands by name, as the page does, and then works on the pool and the
// connection directly. The fixture tests compare replies as whole JSON or error strings, so key
// order and wording are part of what is checked. Page statements go through a single connection
// that can keep a transaction open between calls, while other borrowers take leases from the same
// pool. Tests that skip the plugin make a temporary folder named after the process id, and remove
// it once their connections are closed.
class SqlBridgeTest : public SqlFixture {};

TEST_F(SqlBridgeTest, PreloadCreatesTheFileInTheConfigurationFolder) {
  EXPECT_TRUE(fs::is_regular_file(config_ + "/rasu.db"));
  std::shared_ptr<Pool> pool = core_->databases().Find(kRasuDb);
  // Must stop here on null: two null pointers would compare equal in the last check.
  ASSERT_NE(pool, nullptr);
  // Loading a loaded name answers the name and keeps the same pool.
  Reply r = Call("plugin:sql|load", Json{{"db", kRasuDb}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), kRasuDb);
  EXPECT_EQ(core_->databases().Find(kRasuDb), pool);
}

TEST_F(SqlBridgeTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // The NUL is appended as a char because a plain literal would end there, and the name would
  // arrive as the harmless "sqlite:a".
  for (const std::string& conn : std::vector<std::string>{
           "sqlite:../escape.db", "sqlite:" + dir_ + "/abs.db", "sqlite:sub/x.db", "sqlite:sub\\x.db", "sqlite:..",
           "sqlite:.", "sqlite:", std::string("sqlite:a") + '\0' + "b.db", "sqlite://x.db", "mysql://host/db",
           "rasu.db"}) {
    Reply r = Call("plugin:sql|load", Json{{"db", conn}});
    EXPECT_FALSE(r.ok()) << conn;
    // A refused name must also leave no entry behind, or later calls could find a pool under it.
    EXPECT_EQ(core_->databases().Find(conn), nullptr) << conn;
  }
  EXPECT_FALSE(fs::exists(config_ + "/../escape.db"));
  EXPECT_FALSE(fs::exists(dir_ + "/abs.db"));
  EXPECT_FALSE(fs::exists(config_ + "/sub"));
  // An ordinary second name is a file of its own beside rasu.db.
  ASSERT_TRUE(Call("plugin:sql|load", Json{{"db", "sqlite:rasu-restore-1.db"}}).ok());
  EXPECT_TRUE(fs::is_regular_file(config_ + "/rasu-restore-1.db"));
}

// A transaction belongs to one SQLite connection. If the calls were spread over several, an INSERT
// could commit by itself or wait on the lock held by another.
TEST_F(SqlBridgeTest, PageTransactionSpanningCallsStaysOnOneConnection) {
  MustExecute("CREATE TABLE events (id TEXT PRIMARY KEY)");
  MustExecute("BEGIN TRANSACTION");
  for (int i = 0; i < 20; ++i) MustExecute("INSERT INTO events (id) VALUES (?)", Json::array({std::to_string(i)}));
  // The 20 rows are not committed yet, so only the connection that wrote them can count them.
  EXPECT_EQ(Select("SELECT count(*) AS n FROM events")[0]["n"], 20);
  MustExecute("ROLLBACK");
  EXPECT_EQ(Select("SELECT count(*) AS n FROM events")[0]["n"], 0);

  // SQLite refuses a BEGIN inside a transaction, so this also shows that ROLLBACK really ended the
  // first one.
  MustExecute("BEGIN TRANSACTION");
  MustExecute("INSERT INTO events (id) VALUES ('kept')");
  MustExecute("COMMIT");
  EXPECT_EQ(Select("SELECT id FROM events")[0]["id"], "kept");
}

TEST_F(SqlBridgeTest, ExecuteBindsBooleansArraysAndObjectsAsJsonText) {
  // The columns have no declared type, so SQLite stores each value as it was bound. An INTEGER
  // column would turn 3.0 back into 3 and hide how it was bound.
  MustExecute("CREATE TABLE v (a, b, c, d, e, f, g)");
  Reply r = Execute("INSERT INTO v VALUES (?, ?, ?, ?, ?, ?, ?)",
                    Json::parse(R"json([true, false, [1, "x"], {"k": 1}, 3, null, "s"])json"));
  ASSERT_TRUE(r.ok()) << r.error();
  // The text fixes the key order too: sorted keys would put lastInsertId first.
  EXPECT_EQ(r.value().dump(), R"json({"rowsAffected":1,"lastInsertId":1})json");
  // typeof is asked in SQL because 3 and 3.0 compare as equal numbers, so the value alone would
  // not show which was stored.
  Json rows = Select("SELECT a, b, c, d, e, typeof(e) AS e_t, f, g FROM v");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["a"], "true");
  EXPECT_EQ(rows[0]["b"], "false");
  EXPECT_EQ(rows[0]["c"], R"json([1,"x"])json");
  EXPECT_EQ(rows[0]["d"], R"json({"k":1})json");
  EXPECT_EQ(rows[0]["e_t"], "real");  // numbers bind as REAL, integers too
  EXPECT_EQ(rows[0]["e"], 3.0);
  EXPECT_TRUE(rows[0]["f"].is_null());
  EXPECT_EQ(rows[0]["g"], "s");
}

TEST_F(SqlBridgeTest, SelectKeepsColumnOrderAliasesAndTypes) {
  MustExecute("CREATE TABLE people (id TEXT PRIMARY KEY, name TEXT)");
  MustExecute("CREATE TABLE person_events (id TEXT PRIMARY KEY, person_id TEXT)");
  MustExecute("INSERT INTO people VALUES ('p1', '김철수')");
  // 'gone' matches no person, so the LEFT JOIN has to give null for that row rather than drop it
  // or leave out the key.
  MustExecute("INSERT INTO person_events VALUES ('e1', 'p1'), ('e2', 'gone')");
  Json rows = Select(
      "SELECT pe.id, people.name AS \"people.name\" FROM person_events pe "
      "LEFT JOIN people ON people.id = pe.person_id ORDER BY pe.id");
  EXPECT_EQ(rows.dump(), R"json([{"id":"e1","people.name":"김철수"},{"id":"e2","people.name":null}])json");

  Json typed = Select("SELECT 2 AS z, 'x' AS a, 2.5 AS m, NULL AS n, x'00ff' AS b, ? AS p", Json::array({7}));
  // z before a shows that columns keep the order of the query. The literal 2 stays an integer
  // while the bound 7 comes back as 7.0, and the blob becomes a list of its byte values, 00 and ff
  // giving 0 and 255.
  EXPECT_EQ(typed.dump(), R"json([{"z":2,"a":"x","m":2.5,"n":null,"b":[0,255],"p":7.0}])json");
  EXPECT_EQ(Select("SELECT 1 WHERE 0").dump(), "[]");
}

// SQLite's change counter keeps the number from the last INSERT, UPDATE or DELETE. Read without
// care, it would still say 3 after the CREATE TABLE below.
TEST_F(SqlBridgeTest, RowsAffectedCountsOnlyTheStatementsOwnChanges) {
  MustExecute("CREATE TABLE t (a INTEGER)");
  Reply insert = Execute("INSERT INTO t VALUES (1), (2), (3)");
  EXPECT_EQ(insert.value()["rowsAffected"], 3);
  // DDL and pragmas change no rows, whatever the previous statement did.
  EXPECT_EQ(Execute("CREATE TABLE u (b)").value()["rowsAffected"], 0);
  EXPECT_EQ(Execute("PRAGMA busy_timeout=5000").value()["rowsAffected"], 0);
  // The rows hold 1, 2 and 3, so none is above 9 and the UPDATE succeeds with a count of 0.
  EXPECT_EQ(Execute("UPDATE t SET a = 0 WHERE a > 9").value()["rowsAffected"], 0);
  EXPECT_EQ(Execute("DELETE FROM t").value()["rowsAffected"], 3);
}

TEST_F(SqlBridgeTest, ErrorsCarrySQLitesMessageAndRunNothing) {
  MustExecute("CREATE TABLE t (a INTEGER NOT NULL)");
  MustExecute("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  // SQLite does not enforce foreign keys by default, so the REFERENCES case below fails as wanted
  // only if the connection has turned them on.
  MustExecute("CREATE TABLE child (p INTEGER REFERENCES parent(id))");
  struct Case {
    std::string sql;
    Json values;
    std::string want;
  } cases[] = {
      {"SELECT * FROM nope", Json::array(), "no such table: nope"},
      {"INSERT INTO t VALUES (?)", Json::parse("[null]"), "NOT NULL constraint failed: t.a"},
      {"INSERT INTO child VALUES (5)", Json::array(), "FOREIGN KEY constraint failed"},
      {"INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)", Json::array(), "SQL text must hold exactly one statement"},
      {std::string("INSERT INTO t VALUES (1)") + '\0' + "; DROP TABLE t", Json::array(),
       "SQL text must not contain NUL characters"},
      {"INSERT INTO t VALUES (?)", Json::parse("[1, 2]"),
       "too many values: the statement has 1 parameters, 2 values were given"},
  };
  for (const auto& c : cases) {
    Reply r = Execute(c.sql, c.values);
    ASSERT_FALSE(r.ok()) << c.sql;
    EXPECT_EQ(r.error(), c.want) << c.sql;
  }
  // Still 0 after the two-statement and NUL cases: the text is refused as a whole, not after its
  // first INSERT has run.
  EXPECT_EQ(Select("SELECT count(*) AS n FROM t")[0]["n"], 0);
  // A trailing ";" with comments and white space is still one statement.
  MustExecute("INSERT INTO t VALUES (1); -- done\n");
  EXPECT_EQ(Select("SELECT count(*) AS n FROM t")[0]["n"], 1);
}

TEST_F(SqlBridgeTest, ArgumentsAreReadByTheirKeys) {
  EXPECT_EQ(Call("plugin:sql|execute", Json{{"query", "SELECT 1"}}).error(),
            "invalid args `db` for command `execute`: command execute missing required key db");
  EXPECT_EQ(Call("plugin:sql|select", Json{{"db", kRasuDb}, {"query", "SELECT 1"}, {"values", "x"}}).error(),
            "invalid args `values` for command `select`: invalid type: string \"x\", expected a sequence");
  // A well-formed name is not opened on demand; it has to be loaded first.
  EXPECT_EQ(Call("plugin:sql|select", Json{{"db", "sqlite:other.db"}, {"query", "SELECT 1"}}).error(),
            "database sqlite:other.db not loaded");
  // values may be left out.
  EXPECT_EQ(Call("plugin:sql|select", Json{{"db", kRasuDb}, {"query", "SELECT 1 AS one"}}).value().dump(),
            R"json([{"one":1}])json");
  // An operation the plugin does not have (asked past the permission check).
  std::string unknown;
  // The result is read on the next line, so the callback has to run before Handle returns.
  core_->FindPlugin("sql")->Handle("nope", Json::object(), CallContext{}, [&](Reply r) { unknown = r.error(); });
  EXPECT_EQ(unknown, "Command plugin:sql|nope not found");
}

TEST_F(SqlBridgeTest, CloseThenLoadAgainReopensTheSameFile) {
  MustExecute("CREATE TABLE t (a)");
  MustExecute("INSERT INTO t VALUES ('kept')");
  Reply closed = Call("plugin:sql|close", Json{{"db", kRasuDb}});
  ASSERT_TRUE(closed.ok()) << closed.error();
  EXPECT_EQ(closed.value(), true);
  EXPECT_EQ(core_->databases().Find(kRasuDb), nullptr);
  EXPECT_EQ(Execute("SELECT 1").error(), "database sqlite:rasu.db not loaded");
  // Closing a name twice is an error, not a silent success.
  EXPECT_EQ(Call("plugin:sql|close", Json{{"db", kRasuDb}}).error(), "database sqlite:rasu.db not loaded");

  // Every connection is closed: the file can be replaced, as a restore does.
  fs::rename(config_ + "/rasu.db", config_ + "/old.db");
  ASSERT_TRUE(Call("plugin:sql|load", Json{{"db", kRasuDb}}).ok());
  // The old file was moved away, so load creates an empty one, whose schema table has no rows.
  EXPECT_EQ(Select("SELECT count(*) AS n FROM sqlite_master")[0]["n"], 0);
  ASSERT_TRUE(Call("plugin:sql|close", Json::object()).ok());  // no db: closes all
  // The rename replaces the empty rasu.db just created, so finding 'kept' below proves that the
  // old file is the one being read.
  fs::rename(config_ + "/old.db", config_ + "/rasu.db");
  ASSERT_TRUE(Call("plugin:sql|load", Json{{"db", kRasuDb}}).ok());
  EXPECT_EQ(Select("SELECT a FROM t")[0]["a"], "kept");
}

// Answers false to preloading, so the test can hand its own settings to InitPlugins.
class SqlPreloadTest : public SqlFixture {
 protected:
  bool Preload() const override { return false; }
};

TEST_F(SqlPreloadTest, PreloadFailureFailsInit) {
  // The name dir.db is acceptable, but it is a folder, so the failure comes from opening it and
  // not from the name check.
  fs::create_directories(config_ + "/dir.db");
  // In order: a refused name, a file that cannot be opened, a string where a list is needed, and a
  // list entry that is not a string.
  for (const Json& settings : {Json::parse(R"json({"sql": {"preload": ["sqlite:../x.db"]}})json"),
                               Json::parse(R"json({"sql": {"preload": ["sqlite:dir.db"]}})json"),
                               Json::parse(R"json({"sql": {"preload": "sqlite:rasu.db"}})json"),
                               Json::parse(R"json({"sql": {"preload": [5]}})json")}) {
    Status s = core_->InitPlugins(settings);
    EXPECT_FALSE(s.ok()) << settings.dump();
  }
  // Settings without a sql section are fine, and the four failures before do not keep a later
  // start from succeeding.
  EXPECT_TRUE(core_->InitPlugins(Json::object()).ok());
}

TEST(SqlPoolTest, BorrowingIsBoundedAndTimesOut) {
  std::string dir = (fs::temp_directory_path() / ("rasu-pool-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  PoolOptions options;
  // With one lease allowed and a 50 ms limit, the second Acquire below fails quickly while the
  // first lease is still in scope.
  options.max_borrowed = 1;
  options.acquire_timeout = std::chrono::milliseconds(50);
  auto opened = Pool::Open(dir + "/p.db", options);
  ASSERT_TRUE(opened.ok()) << opened.error();
  std::shared_ptr<Pool> pool = opened.value();
  {
    auto first = pool->Acquire();
    ASSERT_TRUE(first.ok());
    // A borrower that leaves a transaction open...
    ASSERT_TRUE(first.value().conn().Execute("BEGIN", nullptr, BindRule::kPage).ok());
    auto second = pool->Acquire();
    EXPECT_FALSE(second.ok());
  }
  {
    // ...hands back a connection without it.
    auto again = pool->Acquire();
    ASSERT_TRUE(again.ok()) << again.error();
    // A transaction left open would make the next borrower's BEGIN fail, or mix its writes with
    // work that is not its own.
    EXPECT_FALSE(again.value().conn().InTransaction());
  }

  // Close waits for the borrowed connection to come back.
  auto held = std::make_unique<Lease>(pool->Acquire().take());
  // Close blocks its caller, so it needs a thread of its own. Without launch::async the call could
  // be deferred, and wait_for would report that instead of a timeout.
  auto closing = std::async(std::launch::async, [&] { return pool->Close(); });
  // The wait of 100 ms is longer than the 50 ms acquire limit, so Close is also shown not to give
  // up when that limit passes.
  EXPECT_EQ(closing.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  // Has to come before get(), which would otherwise wait on a Close that is itself waiting for
  // this lease.
  held.reset();
  EXPECT_TRUE(closing.get().ok());
  EXPECT_FALSE(pool->Acquire().ok());
  EXPECT_FALSE(pool->Page().ok());
  fs::remove_all(dir);
}

// An interrupt that comes while no statement runs (a write between two of
// its statements) still stops the next long statement on every connection
// of the pool, and the transaction it was in keeps nothing.
TEST(SqlPoolTest, InterruptBetweenStatementsStopsTheNextOne) {
  std::string dir = (fs::temp_directory_path() / ("rasu-pool-int-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  auto opened = Pool::Open(dir + "/p.db", PoolOptions{});
  ASSERT_TRUE(opened.ok()) << opened.error();
  std::shared_ptr<Pool> pool = opened.value();
  {
    auto page = pool->Page();
    ASSERT_TRUE(page.ok());
    ASSERT_TRUE(page.value()->Execute("CREATE TABLE t (x)", nullptr, BindRule::kPage).ok());
  }
  // Each would count for minutes (and then succeed) if it were not stopped.
  const std::string count = "SELECT count(*) AS c FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                            "SELECT i + 1 FROM n WHERE i < 1000000000) SELECT i FROM n)";
  {
    auto lease = pool->Acquire();
    ASSERT_TRUE(lease.ok()) << lease.error();
    Connection& conn = lease.value().conn();
    ASSERT_TRUE(conn.Execute("BEGIN IMMEDIATE", nullptr, BindRule::kPage).ok());
    ASSERT_TRUE(conn.Execute("INSERT INTO t VALUES (1)", nullptr, BindRule::kPage).ok());

    // SQLite's own interrupt acts only on statements running at that moment. None runs here, so
    // the request has to be remembered for the ones that follow.
    pool->Interrupt();
    EXPECT_FALSE(conn.Execute("INSERT INTO t " + count, nullptr, BindRule::kPage).ok());
    // SQLite rolls back the whole explicit transaction when a write inside it is interrupted, so
    // the earlier INSERT of 1 is undone too.
    EXPECT_FALSE(conn.InTransaction());
    auto page = pool->Page();
    ASSERT_TRUE(page.ok());
    EXPECT_FALSE(page.value()->Select(count, nullptr, BindRule::kPage).ok());
    EXPECT_FALSE(pool->Acquire().ok());
  }
  // The block above has ended and returned its lease, which Close would otherwise wait for.
  ASSERT_TRUE(pool->Close().ok());

  // The pool is closed, so the file is read with plain SQLite calls to see what really reached it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/p.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &rows, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(rows, 0), 0);
  // The statement must be finalized first: sqlite3_close refuses to close a connection that still
  // has one.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  fs::remove_all(dir);
}

TEST(SqlConnectionTest, SmallStatementCacheKeepsAnswersRight) {
  std::string dir = (fs::temp_directory_path() / ("rasu-conn-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  ConnectionOptions options;
  // Four different texts take turns with room for two, so statements are dropped and prepared
  // again in each round.
  options.statement_cache = 2;
  auto conn = Connection::Open(dir + "/c.db", options);
  ASSERT_TRUE(conn.ok()) << conn.error();
  Connection& c = *conn.value();
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 4; ++k) {
      // k is part of the text and round is bound. In round 3 with k = 2, "SELECT ? + 2" must give
      // 5; a value left over from round 2 would give 4.
      auto rows = c.Select("SELECT ? + " + std::to_string(k) + " AS v", Json::array({round}), BindRule::kPage);
      ASSERT_TRUE(rows.ok()) << rows.error();
      EXPECT_EQ(rows.value()[0]["v"], round + k);
    }
  }
  EXPECT_TRUE(c.Close().ok());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rasu
