// execute_sqlite_write_transaction against a real database file.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include "sql_fixture.h"

namespace rasu {
namespace {

// Sends batches of write statements to a file database and checks two things each time: the reply,
// and what a separate read then finds stored. Set-up switches the file to WAL and creates the
// people table, whose constraints and column types the tests lean on. A test usually goes through
// Write and reads back with Select or Count; the shutdown test instead drives the core directly
// and inspects the file with its own SQLite handles. The page side, reached through MustExecute,
// shares the same database, so several tests use it to compete for the write lock.
class WriteTransactionTest : public SqlFixture {
 protected:
  void SetUp() override {
    SqlFixture::SetUp();
    MustExecute("PRAGMA journal_mode=WAL");
    // NOT NULL, CHECK and the primary key are what the failing statements violate, and the column
    // types decide the conversions in the binding test. Without AUTOINCREMENT an empty table
    // numbers from 1 again, which the expected ids rely on.
    MustExecute(
        "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER CHECK (age >= 0), "
        "note TEXT, score REAL, flag INTEGER)");
  }

  // The table name is pasted into the SQL text, so pass only literal names. An empty table gives
  // 0; -1 means the query returned no row at all.
  std::int64_t Count(const std::string& table = "people") {
    Json rows = Select("SELECT count(*) AS n FROM " + table);
    return rows.empty() ? -1 : rows[0]["n"].get<std::int64_t>();
  }
};

TEST_F(WriteTransactionTest, AnswersOneResultPerStatementInOrder) {
  // Mixes both accepted shapes, an array of text and optional values and an object with sql and
  // values, to show that they behave alike.
  Reply r = Write(Json::parse(R"json([
      ["INSERT INTO people (name) VALUES (?)", ["a"]],
      {"sql": "INSERT INTO people (name) VALUES (?)", "values": ["b"]},
      ["UPDATE people SET age = 1"],
      ["UPDATE people SET age = 2 WHERE name = 'nobody'"],
      ["DELETE FROM people WHERE name = ?", ["a"]]
  ])json"));
  ASSERT_TRUE(r.ok()) << r.error();
  // SQLite keeps the last insert id per connection and only an insert moves it, so the update and
  // delete entries still say 2. Comparing the dumped text also fixes the key order.
  EXPECT_EQ(r.value().dump(), R"json([{"rowsAffected":1,"lastInsertId":1},{"rowsAffected":1,"lastInsertId":2},)json"
                              R"json({"rowsAffected":2,"lastInsertId":2},{"rowsAffected":0,"lastInsertId":2},)json"
                              R"json({"rowsAffected":1,"lastInsertId":2}])json");
  EXPECT_EQ(Count(), 1);
}

TEST_F(WriteTransactionTest, FailingStatementLeavesNothingOfEarlierOnes) {
  // Each case supplies the statement at index 2, so two good writes precede it and have to be
  // undone.
  struct Case {
    const char* third;
    Json values;
  } cases[] = {
      {"INSERT INTO people (name) VALUES (?)", Json::parse("[null]")},                 // NOT NULL
      {"INSERT INTO people (name, age) VALUES ('x', ?)", Json::parse("[-1]")},         // CHECK
      {"INSERT INTO people (id, name) VALUES (1, 'dup')", Json::array()},              // PRIMARY KEY
      {"INSERT INTO nowhere (name) VALUES ('x')", Json::array()},                      // cannot prepare
      {"UPDATE people SET name = ?", Json::parse(R"json(["a", "surplus"])json")},      // surplus value
      {"INSERT OR ROLLBACK INTO people (id, name) VALUES (1, 'dup')", Json::array()},  // rolls back itself
  };
  for (const auto& c : cases) {
    Json statements = Json::array();
    // Takes id 1, which the two duplicate-key cases collide with. It also needs an empty table, so
    // rows left over from one case would disturb the next.
    statements.push_back(Json::array({"INSERT INTO people (id, name) VALUES (1, 'first')"}));
    statements.push_back(Json::array({"UPDATE people SET note = 'changed'"}));
    statements.push_back(Json::array({c.third, c.values}));
    statements.push_back(Json::array({"INSERT INTO people (name) VALUES ('never run')"}));
    Reply r = Write(statements);
    ASSERT_FALSE(r.ok()) << c.third;
    // The index counts from zero, and the text is the same whether preparing, binding or running
    // the statement failed.
    EXPECT_EQ(r.error(), "SQLite write statement 2 failed") << c.third;
    // In the OR ROLLBACK case SQLite has already ended the transaction itself, and the outcome
    // must still be an empty table and the same error.
    EXPECT_EQ(Count(), 0) << c.third;
  }
  // The connections are still usable afterwards.
  Reply ok = Write(Json::parse(R"json([["INSERT INTO people (name) VALUES ('after')"]])json"));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(Count(), 1);
}

TEST_F(WriteTransactionTest, RefusedStatementTouchesNothing) {
  Reply r = Write(Json::parse(R"json([
      ["INSERT INTO people (name) VALUES ('a')"],
      ["INSERT INTO people (name) VALUES ('b')"],
      ["SELECT * FROM people"]
  ])json"));
  // The two inserts before it are valid, so a count of 0 shows that one refused statement discards
  // the whole batch.
  EXPECT_EQ(r.error(), "SQLite write statement 2 must start with INSERT, UPDATE, or DELETE");
  EXPECT_EQ(Count(), 0);
}

TEST_F(WriteTransactionTest, FailedCommitRollsBackAndFreesTheConnection) {
  // These tables only provoke a failure while foreign key enforcement is on for the writing
  // connection; otherwise SQLite would accept the orphan row.
  MustExecute("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  MustExecute(
      "CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent(id) "
      "DEFERRABLE INITIALLY DEFERRED)");
  // The deferred foreign key is only checked by COMMIT.
  for (int attempt = 0; attempt < 6; ++attempt) {
    // Both inserts succeed by themselves, as no parent 42 exists yet and the check is deferred.
    // SQLite leaves the transaction open after such a failed COMMIT, so an explicit rollback is
    // needed. Repeating the write would expose a connection still inside its transaction, because
    // beginning again on it gives a different error.
    Reply r = Write(Json::parse(R"json([
        ["INSERT INTO people (name) VALUES ('a')"],
        ["INSERT INTO child (parent_id) VALUES (42)"]
    ])json"));
    EXPECT_EQ(r.error(), "Failed to commit local SQLite write transaction");
  }
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Count("child"), 0);
  // No pooled connection was handed back inside its open transaction.
  Reply ok = Write(Json::parse(
      R"json([["INSERT INTO parent (id) VALUES (42)"], ["INSERT INTO child (parent_id) VALUES (42)"]])json"));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(Count("child"), 1);
}

TEST_F(WriteTransactionTest, ValuesBindAsNullIntegerBooleansRealAndText) {
  // The number 5 and the text "5" both go into the note column, to show that the JSON type decides
  // how a value is bound.
  Reply r = Write(Json::parse(R"json([
      ["INSERT INTO people (id, name, age, note, score, flag) VALUES (1, ?, ?, ?, ?, ?)", ["int", 3, 5, 2.5, true]],
      ["INSERT INTO people (id, name, age, note, flag) VALUES (2, ?, ?, ?, ?)", ["big", 9007199254740993, null, false]],
      ["INSERT INTO people (id, name, note) VALUES (3, ?, ?)", ["text", "5"]]
  ])json"));
  ASSERT_TRUE(r.ok()) << r.error();
  Json rows = Select(
      "SELECT age, typeof(age) AS age_t, note, typeof(note) AS note_t, score, flag, typeof(flag) AS flag_t "
      "FROM people ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  // 3 arrives as REAL and the INTEGER column stores the integer 3.
  EXPECT_EQ(rows[0]["age"], 3);
  EXPECT_EQ(rows[0]["age_t"], "integer");
  // A number bound into a TEXT column is the text of the real.
  EXPECT_EQ(rows[0]["note"], "5.0");
  // 2.5 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(rows[0]["score"], 2.5);
  EXPECT_EQ(rows[0]["flag"], 1);
  EXPECT_EQ(rows[0]["flag_t"], "integer");
  // 2^53 + 1 becomes the double 2^53.
  EXPECT_EQ(rows[1]["age"].get<std::int64_t>(), 9007199254740992LL);
  EXPECT_TRUE(rows[1]["note"].is_null());
  EXPECT_EQ(rows[1]["flag"], 0);
  // Text is bound unchanged, whereas the number 5 in the first row became "5.0".
  EXPECT_EQ(rows[2]["note"], "5");
  EXPECT_EQ(rows[2]["note_t"], "text");
}

TEST_F(WriteTransactionTest, StatementTextRunsAsGivenWithTrailingSemicolon) {
  // Covers leading white space, a lower-case keyword, and blanks before and after the semicolon;
  // none of them may count as an empty or second statement.
  Reply r = Write(Json::parse(
      R"json([["\n  INSERT INTO people (name) VALUES ('a');\n"], ["insert into people (name) values ('b') ;  "]])json"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(Count(), 2);
}

TEST_F(WriteTransactionTest, FiveThousandStatementsCommitTogether) {
  Json statements = Json::array();
  for (int i = 0; i < 5000; ++i) {
    statements.push_back(Json{{"sql", "INSERT INTO people (name, age) VALUES (?, ?)"},
                              {"values", Json::array({"member " + std::to_string(i), i})}});
  }
  Reply r = Write(statements);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.value().size(), 5000u);
  // The table starts empty, so the entry at index 4999 belongs to id 5000.
  EXPECT_EQ(r.value()[4999]["lastInsertId"], 5000);
  EXPECT_EQ(Count(), 5000);
  Json sum = Select("SELECT sum(age) AS s FROM people");
  // The ages run from 0 to 4999, which add up to 12497500; a missing or doubled row would most
  // likely shift the sum.
  EXPECT_EQ(sum[0]["s"], 4999 * 5000 / 2);
}

TEST_F(WriteTransactionTest, ConcurrentWritersAreSerialisedWithoutLosingUpdates) {
  MustExecute("CREATE TABLE counter (n INTEGER NOT NULL)");
  MustExecute("INSERT INTO counter (n) VALUES (0)");
  constexpr int kThreads = 8;
  constexpr int kEach = 40;
  std::atomic<int> failures{0};
  // Sized before the threads start, and each thread writes only its own slot, so no lock is
  // needed.
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes it while earlier threads are
    // running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Read-modify-write inside one transaction: a lost update would show.
        Reply r = Write(Json::parse(R"json([
            ["INSERT INTO people (name, age) VALUES ('w', (SELECT n FROM counter))"],
            ["UPDATE counter SET n = (SELECT age FROM people WHERE id = last_insert_rowid()) + 1"]
        ])json"));
        if (!r.ok()) {
          ++failures;
          errors[static_cast<std::size_t>(t)] = r.error();
        }
      }
    });
  }
  // Single-statement page writes interleave with them on the page connection.
  for (int i = 0; i < kEach; ++i) MustExecute("INSERT INTO people (name, age) VALUES ('page', -0)");
  // The threads use this function's locals by reference, so they must end before the results are
  // read.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0) << errors[0];
  // 8 threads of 40 rounds each give 320; two writers reading the same n would leave it lower.
  EXPECT_EQ(Select("SELECT n FROM counter")[0]["n"], kThreads * kEach);
  EXPECT_EQ(Count(), kThreads * kEach + kEach);
  // Every counter value was seen exactly once.
  EXPECT_EQ(Select("SELECT count(DISTINCT age) AS d FROM people WHERE name = 'w'")[0]["d"], kThreads * kEach);
}

TEST_F(WriteTransactionTest, WriterHeldPastBusyTimeoutFailsToBegin) {
  // The page holds SQLite's write lock through its pinned connection.
  MustExecute("BEGIN IMMEDIATE");
  MustExecute("INSERT INTO people (name) VALUES ('page')");
  // Even in WAL mode SQLite allows one writer at a time, so this call waits for the lock and gives
  // up before running its statement.
  Reply r = Write(Json::parse(R"json([["INSERT INTO people (name) VALUES ('native')"]])json"));
  EXPECT_EQ(r.error(), "Failed to begin local SQLite write transaction");
  MustExecute("ROLLBACK");
  // Zero covers both sides: the page's row was rolled back and the native one was not stored.
  EXPECT_EQ(Count(), 0);
}

TEST_F(WriteTransactionTest, ClosedDatabaseIsNotLoaded) {
  ASSERT_TRUE(Call("plugin:sql|close", Json{{"db", kRasuDb}}).ok());
  Reply r = Write(Json::parse(R"json([["INSERT INTO people (name) VALUES ('x')"]])json"));
  EXPECT_EQ(r.error(), "Local SQLite database is not loaded");
  // Through the dispatcher as the page calls it, after loading again.
  ASSERT_TRUE(Call("plugin:sql|load", Json{{"db", kRasuDb}}).ok());
  Reply again = Call("execute_sqlite_write_transaction",
                     Json::parse(R"json({"statements": [["INSERT INTO people (name) VALUES ('x')"]]})json"));
  ASSERT_TRUE(again.ok()) << again.error();
  // Id 1 shows that the table survived closing and loading, and that the refused write left no
  // row.
  EXPECT_EQ(again.value().dump(), R"json([{"rowsAffected":1,"lastInsertId":1}])json");
}

// The app closes while a long write runs: Core::Shutdown stops the running
// statement at once and nothing of the transaction is stored. (The slow
// statement alone counts for about twenty seconds and then stores a row; a
// shutdown that waited for it would find that row and the first one.)
TEST_F(WriteTransactionTest, ClosingTheAppStopsALongWriteAndKeepsNothingOfIt) {
  // Committed before the long write begins, so it must survive the shutdown.
  MustExecute("INSERT INTO people (name) VALUES ('before')");
  // The aggregate yields a single row, so however long the count takes, at most one row is
  // inserted.
  const std::string slow =
      "INSERT INTO people (name) SELECT 'during' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
      "SELECT i + 1 FROM n WHERE i < 100000000) SELECT count(*) FROM n)";
  std::promise<Reply> answered;
  std::future<Reply> answer = answered.get_future();
  core_->Invoke("execute_sqlite_write_transaction",
                Json{{"statements", Json::array({Json::array({"INSERT INTO people (name) VALUES ('first')"}),
                                                 Json::array({slow})})}},
                {}, [&answered](Reply r) { answered.set_value(std::move(r)); });

  // Running once it holds SQLite's write lock.
  sqlite3* probe = nullptr;
  // A separate handle with no busy timeout set, so a held lock is reported at once instead of
  // being waited for.
  ASSERT_EQ(sqlite3_open((config_ + "/rasu.db").c_str(), &probe), SQLITE_OK);
  for (;;) {
    if (sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY) break;
    // Getting the lock means the write has not begun yet; it is released immediately so that the
    // probe does not block the writer it is waiting for.
    sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  sqlite3_close(probe);

  // Must come before waiting for the answer, or the test would sit through the whole count.
  core_->Shutdown();
  Reply r = answer.get();
  // Stopped in the slow statement, or already in the first one.
  ASSERT_FALSE(r.ok());
  // The lock is taken when the transaction begins, so the probe may see it before statement 0 has
  // finished.
  EXPECT_TRUE(r.error() == "SQLite write statement 1 failed" || r.error() == "SQLite write statement 0 failed")
      << r.error();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((config_ + "/rasu.db").c_str(), &db), SQLITE_OK);
  std::string names;
  // Joins the names in id order. The name column is NOT NULL, so values[0] can be read directly,
  // and returning 0 lets SQLite go on to the next row.
  sqlite3_exec(
      db, "SELECT name FROM people ORDER BY id",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += std::string(values[0]) + ";";
        return 0;
      },
      &names, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(names, "before;");
}

class WriteTransactionWithoutDatabaseTest : public SqlFixture {
 protected:
  // Leaves the database unloaded, so an argument error here proves that the check ran before the
  // lookup.
  bool Preload() const override { return false; }
};

TEST_F(WriteTransactionWithoutDatabaseTest, ChecksComeBeforeTheDatabaseLookup) {
  EXPECT_EQ(Write(Json::array()).error(), "SQLite write transaction requires at least one statement");
  // White space alone counts as empty, and the valid first statement shows that the reported index
  // is the offender's.
  EXPECT_EQ(Write(Json::parse(R"json([["DELETE FROM t"], [" \n "]])json")).error(),
            "SQLite write statement 1 must not be empty");
  EXPECT_EQ(Write(Json::parse(R"json([["DELETE FROM t"], ["DELETE FROM t", [[1]]]])json")).error(),
            "SQLite write statement 1 bind 0 must be a primitive value");
  // Passes every check, so this one gets as far as the missing database.
  EXPECT_EQ(Write(Json::parse(R"json([["DELETE FROM t"]])json")).error(), "Local SQLite database is not loaded");
  // Calls the command function directly, since the arguments here lack the statements key
  // altogether.
  EXPECT_EQ(execute_sqlite_write_transaction(Json::object(), *core_).error(),
            "invalid args `statements` for command `execute_sqlite_write_transaction`: "
            "command execute_sqlite_write_transaction missing required key statements");
}

}  // namespace
}  // namespace rasu
