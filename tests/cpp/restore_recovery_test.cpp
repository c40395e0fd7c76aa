// A restore cut off between its moves: the next start, before the database
// opens, finds the old database or the new one whole, never an empty one,
// and no incoming copy is left.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "plugins/plugins.h"
#include "plugins/export_part_record.h"
#include "plugins/restore_recovery.h"
#include "support/call.h"

namespace rasu {
namespace {

namespace fs = std::filesystem;
using Plan = RestoreRecoveryPlan;

// One id ties the safety copies and the incoming copy of a restore together; the names below are
// built from it.
constexpr char kId[] = "0f1e2d3c-aaaa-4bbb-8ccc-000000000001";
const std::string kSafety = std::string("rasu.db.pre-restore-") + kId;
const std::string kIncoming = std::string("rasu-restore-") + kId + ".db";

TEST(RestoreRecoveryPlan, EachStateOfTheSwap) {
  // A state is just the set of names in the folder, so the decision can be tested without files.
  // The plan has moves, in order, and then names to remove. When the main file is among the moves
  // it comes last: until rasu.db is back, another interruption leaves a state the next start still
  // recognises.
  struct Case {
    std::string name;
    std::set<std::string> present;
    Plan plan;
  };
  // Stands for the incoming copy of a second restore. With two sets of copies it is unclear which
  // belongs to the live database, so nothing is moved.
  const std::string other = "rasu-restore-99.db";
  // Moving back needs three things at once: no rasu.db, exactly one safety copy of it, and an
  // incoming copy. With rasu.db in place the swap either never began or has finished, and only
  // incoming copies and parts are removed. Names are matched whole, so "restore-tmp.part.keep"
  // stays.
  const Case cases[] = {
      {"nothing of a restore", {"rasu.db", "rasu.db-wal", "backups"}, {}},
      {"staged, not yet moved", {"rasu.db", "rasu.db-wal", kIncoming, "restore-tmp.part"}, {{}, {kIncoming, "restore-tmp.part"}}},
      {"the main file moved aside",
       {kSafety, "rasu.db-wal", "rasu.db-shm", kIncoming},
       {{{kSafety, "rasu.db"}}, {kIncoming}}},
      {"main file and journal moved aside",
       {kSafety, kSafety + "-wal", "rasu.db-shm", kIncoming},
       {{{kSafety + "-wal", "rasu.db-wal"}, {kSafety, "rasu.db"}}, {kIncoming}}},
      {"all three moved aside",
       {kSafety, kSafety + "-wal", kSafety + "-shm", kIncoming, kIncoming + "-journal"},
       {{{kSafety + "-wal", "rasu.db-wal"}, {kSafety + "-shm", "rasu.db-shm"}, {kSafety, "rasu.db"}},
        {kIncoming, kIncoming + "-journal"}}},
      {"undo cut off: journals back, main file not",
       {kSafety, "rasu.db-wal", "rasu.db-shm", kIncoming},
       {{{kSafety, "rasu.db"}}, {kIncoming}}},
      {"swap finished: the safety copies stay",
       {"rasu.db", kSafety, kSafety + "-wal", kIncoming + "-wal"},
       {{}, {kIncoming + "-wal"}}},
      {"no live database and no safety copy: nothing moves", {kIncoming}, {{}, {kIncoming}}},
      {"two swaps' copies at once: nothing moves",
       {kSafety, kIncoming, "rasu.db.pre-restore-99", other},
       {{}, {kIncoming, other}}},
      {"a safety copy without its incoming copy: nothing moves", {kSafety, kSafety + "-wal"}, {}},
      {"names that only look alike stay", {"rasu.db", "rasu-restore", "xrasu-restore-1.db", "restore-tmp.part.keep"}, {}},
      {"the part of a copy that was cut off goes",
       {"rasu.db", "." + kIncoming + ".part", ".rasu.db.part.x", "rasu-x.db.part", "..part"},
       {{}, {"." + kIncoming + ".part"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlanRestoreRecovery(c.present), c.plan) << c.name;
  }
}

TEST(RestoreRecoveryPlan, TheBackupFolderLosesOnlyWhatACutOffCopyLeft) {
  // Parts of cut-off copies and the two temporary databases with their journals are to go.
  // Finished backups, longer names such as "export-tmp.db.keep" or ".part2", and unrelated files
  // have to stay.
  const std::set<std::string> present = {
      "rasu-20261218-020000.db",        "rasu-20261218-030000.db", ".rasu-20261218-030001.db.part",
      "export-tmp.db",                  "export-tmp.db-journal",   "export-tmp.db.keep",
      ".rasu-20261218-030001.db.part2", "plain.db",                ".hidden",
      "backup-tmp.db",                  "backup-tmp.db-journal",   "backup-tmp.db.keep"};
  // Compared as a list, so the order counts as well: sorted by name, with the leading dot before
  // the letters.
  EXPECT_EQ(PlanBackupFolderCleanup(present),
            (std::vector<std::string>{".rasu-20261218-030001.db.part", "backup-tmp.db", "backup-tmp.db-journal",
                                      "export-tmp.db", "export-tmp.db-journal"}));
}

TEST(ExportPartRecord, OnlyAnAbsoluteNormalPathToADotNameDotPartIsTaken) {
  // A row with no part means the record must be ignored. What is accepted is split into folder and
  // name; at the root the folder stays "/" instead of becoming empty.
  struct Case {
    const char* label;
    std::string text;
    std::optional<RecordedPart> part;
  };
  // Builds the record as real JSON, so quoting is right and a NUL in the path is written as an
  // escape that the parser turns back into a NUL.
  auto record = [](const std::string& path) { return Json{{"part", path}}.dump(); };
  // The name needs a dot, something of its own and then ".part": "..part" has nothing between, and
  // "...part" has only a dot. The path must already be in its normal form, so "..", "." and
  // doubled or trailing slashes are refused and not tidied up. The NUL row gives its length, 20,
  // to keep the bytes after the NUL.
  const Case cases[] = {
      {"the export's part", record("/media/usb/.rasu-backup-20261218.rasubak.part"),
       RecordedPart{"/media/usb", ".rasu-backup-20261218.rasubak.part"}},
      {"a part at the root", record("/.a.part"), RecordedPart{"/", ".a.part"}},
      {"a Korean name", record("/home/u/라수/.교회 백업.rasubak.part"), RecordedPart{"/home/u/라수", ".교회 백업.rasubak.part"}},
      {"the export itself", record("/media/usb/rasu-backup.rasubak"), std::nullopt},
      {"no leading dot", record("/media/usb/a.rasubak.part"), std::nullopt},
      {"no name between", record("/media/usb/..part"), std::nullopt},
      {"a dot for a name", record("/media/usb/...part"), std::nullopt},
      {"another ending", record("/media/usb/.a.rasubak.part2"), std::nullopt},
      {"a relative path", record("usb/.a.part"), std::nullopt},
      {"a path that climbs", record("/media/usb/../../etc/.a.part"), std::nullopt},
      {"a dot component", record("/media/./usb/.a.part"), std::nullopt},
      {"a doubled slash", record("/media//usb/.a.part"), std::nullopt},
      {"a folder's trailing slash", record("/media/usb/.a.part/"), std::nullopt},
      {"a NUL inside", record(std::string("/media/usb/.a.part\0x", 20)), std::nullopt},
      {"a number", R"({"part": 7})", std::nullopt},
      {"no part", R"({"path": "/media/usb/.a.part"})", std::nullopt},
      {"not JSON", "/media/usb/.a.part", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordedExportPart(c.text), c.part) << c.label;
}

// The old database holds "old" in its main file and "old-wal" only in its
// write-ahead log (as a live database often does); the incoming one "new".
class RestoreRecoveryStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rasu-recovery-XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, so tmpl is read only after the
    // call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    config_ = dir_ + "/config";
    fs::create_directories(config_);
  }
  void TearDown() override {
    // With an error code a failed removal does not throw. One test also calls this between its
    // rounds to get a clean folder.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  }

  // rasu.db with its -wal and -shm as a running app leaves them, and the
  // staged incoming copy.
  void MakeLiveAndIncoming() {
    // The database is made outside the config folder and copied in while still open. Closing the
    // last connection would fold the log into the main file and delete it, and the state of a
    // running app would be lost.
    const std::string scratch = dir_ + "/scratch";
    fs::create_directories(scratch);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((scratch + "/old.db").c_str(), &db), SQLITE_OK);
    // The checkpoint moves the table and "old" into the main file, so the main file alone is
    // already a valid database that lacks a row.
    Exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('old'); PRAGMA wal_checkpoint;");
    // Without automatic checkpoints "old-wal" stays in the log. Losing or mismatching the -wal
    // file therefore shows as a missing row.
    Exec(db, "PRAGMA wal_autocheckpoint=0; INSERT INTO t VALUES ('old-wal');");
    for (const char* suffix : {"", "-wal", "-shm"}) {
      fs::copy_file(scratch + "/old.db" + suffix, config_ + "/rasu.db" + suffix);
    }
    sqlite3_close(db);
    // This one is not in WAL mode and is closed normally, so it is a single file with nothing
    // beside it.
    ASSERT_EQ(sqlite3_open((config_ + "/" + kIncoming).c_str(), &db), SQLITE_OK);
    Exec(db, "CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('new');");
    sqlite3_close(db);
  }

  void Move(const std::string& from, const std::string& to) {
    // A rename from a name that is not there would mean the test's own setup is wrong, so that is
    // reported first.
    ASSERT_TRUE(fs::exists(config_ + "/" + from)) << from;
    fs::rename(config_ + "/" + from, config_ + "/" + to);
  }

  // A start of the app over the folder: the core with the sql plugin and
  // rasu.db preloaded. Answers Init's status.
  Status Start() {
    // The previous core goes first, so that two of them never hold the same folder and database at
    // once.
    core_.reset();
    core_ = std::make_unique<Core>(Environment{dir_, config_}, &ui_, 2);
    core_->Register(MakeSqlPlugin(*core_));
    // The preload opens rasu.db during Init, so recovery has to be done by then, and its failure
    // comes back as this status.
    return core_->InitPlugins(Json{{"sql", Json{{"preload", Json::array({"sqlite:rasu.db"})}}}});
  }

  // What the started app reads from its database.
  std::string Rows() {
    // All rows in insertion order as one text, "old,old-wal" for the whole old database. An empty
    // table reads "null" and a missing one "error: ...", so a freshly created database cannot pass
    // for a recovered one.
    Reply r = testing_support::CallAndWait(
        *core_, "plugin:sql|select",
        Json{{"db", "sqlite:rasu.db"}, {"query", "SELECT group_concat(v, ',') AS v FROM (SELECT v FROM t ORDER BY rowid)"},
             {"values", Json::array()}});
    if (!r.ok()) return "error: " + r.error();
    return r.value().at(0).at("v").is_string() ? r.value().at(0).at("v").get<std::string>() : "null";
  }

  std::vector<std::string> Left() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(config_)) {
      const std::string name = e.path().filename().string();
      // Looks for incoming copies with anything appended to their names, and for the plain
      // temporary part. Names starting with a dot are not seen here and are checked separately.
      if (name.rfind("rasu-restore-", 0) == 0 || name == "restore-tmp.part") out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared before core_, which points to it, so it outlives the core.
  TestUi ui_{[](const Json&) {}};
  std::string dir_;
  std::string config_;
  std::unique_ptr<Core> core_;
};

// The page's moves in order: the live files aside, then the incoming copy
// in; the start comes after the first `done` of them.
TEST_F(RestoreRecoveryStart, CutOffAfterEachMoveTheOldOrTheNewDatabaseIsWhole) {
  // The order matters: the incoming copy takes the name rasu.db only after all three old files
  // have left. Otherwise the new database could meet the old one's log.
  const std::vector<std::pair<std::string, std::string>> moves = {
      {"rasu.db", kSafety},
      {"rasu.db-wal", kSafety + "-wal"},
      {"rasu.db-shm", kSafety + "-shm"},
      {kIncoming, "rasu.db"},
  };
  // Runs from no moves to all four, five starts in total. After 0 to 3 moves the old database must
  // come back with both rows; only after the fourth is the new one live.
  for (std::size_t done = 0; done <= moves.size(); ++done) {
    SCOPED_TRACE("after " + std::to_string(done) + " moves");
    // Every round needs an untouched folder, as the start before it has moved and removed files.
    TearDown();
    SetUp();
    MakeLiveAndIncoming();
    std::ofstream(config_ + "/restore-tmp.part") << "plain bytes of an earlier attempt";
    for (std::size_t i = 0; i < done; ++i) Move(moves[i].first, moves[i].second);
    Status started = Start();
    ASSERT_TRUE(started.ok()) << started.message();
    EXPECT_EQ(Rows(), done < moves.size() ? "old,old-wal" : "new");
    EXPECT_EQ(Left(), std::vector<std::string>{});
    // The safety copies stay once the swap finished.
    EXPECT_EQ(fs::exists(config_ + "/" + kSafety), done == moves.size());
  }
}

TEST_F(RestoreRecoveryStart, AnUndoCutOffIsFinished) {
  // Ends with the main file aside and both journals under their live names. Recovery must then
  // move just the main file, without expecting a safety copy of the log.
  MakeLiveAndIncoming();
  Move("rasu.db", kSafety);
  Move("rasu.db-wal", kSafety + "-wal");
  // The last move failed; the undo put the journal back and stopped.
  Move(kSafety + "-wal", "rasu.db-wal");
  ASSERT_TRUE(Start().ok());
  EXPECT_EQ(Rows(), "old,old-wal");
  EXPECT_EQ(Left(), std::vector<std::string>{});
}

// The recovery's own move fails on disk: the start fails instead of
// creating an empty database, and the next start recovers.
TEST_F(RestoreRecoveryStart, AFailedMoveBackFailsTheStartAndTheNextStartRecovers) {
  class FailingRename : public FileOps {
   public:
    int RenameAt(int a, const char* from, int b, const char* to, unsigned flags) override {
      // Fails only the move of the main file and lets the log through, so the first start gets
      // half way: the log is back, rasu.db is not.
      if (std::string(from).rfind("rasu.db.pre-restore-", 0) == 0 && std::string(from).find("-wal") == std::string::npos) {
        errno = EIO;
        return -1;
      }
      return FileOps::RenameAt(a, from, b, to, flags);
    }
  } failing;
  MakeLiveAndIncoming();
  Move("rasu.db", kSafety);
  Move("rasu.db-wal", kSafety + "-wal");
  {
    // The replacement holds only inside this block, so the second start works with the real file
    // operations.
    ScopedFileOps scope(&failing);
    Status started = Start();
    ASSERT_FALSE(started.ok());
    // The message has to tell both what was being done and the system's reason, here the text for
    // EIO.
    EXPECT_NE(started.message().find("복원이 중단되어 이전 자료로 되돌리던 중"), std::string::npos) << started.message();
    EXPECT_NE(started.message().find("Input/output error"), std::string::npos) << started.message();
  }
  // Creating rasu.db here would be the worst outcome: the next start would take the empty file for
  // a finished swap and leave the old data aside.
  EXPECT_FALSE(fs::exists(config_ + "/rasu.db"));
  // The incoming copy has to survive a failed recovery, because a safety copy without one is not
  // moved back.
  EXPECT_TRUE(fs::exists(config_ + "/" + kIncoming));
  core_.reset();
  ASSERT_TRUE(Start().ok());
  EXPECT_EQ(Rows(), "old,old-wal");
  EXPECT_EQ(Left(), std::vector<std::string>{});
}

// A copy killed half way (the part beside its name), an export killed
// after its copy and the temporary copy of an earlier build: the next start
// removes them, and every finished backup stays.
TEST_F(RestoreRecoveryStart, TheStartRemovesWhatKilledCopiesLeftAndKeepsTheBackups) {
  const std::string backups = config_ + "/backups";
  // A folder whose name merely begins like a temporary copy; it must be left alone.
  fs::create_directories(backups + "/export-tmp.db.d");
  for (const std::string name :
       {"rasu-20261218-010000.db", ".rasu-20261218-010001.db.part", "export-tmp.db", "backup-tmp.db"}) {
    std::ofstream(backups + "/" + name) << "x";
  }
  // In the config folder, not among the backups: the part of an incoming copy cut off before it
  // got its real name.
  std::ofstream(config_ + "/." + kIncoming + ".part") << "x";
  ASSERT_TRUE(Start().ok());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(backups)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The finished backup and the folder are all that remains. The list is sorted first, as a
  // directory is read in no fixed order.
  EXPECT_EQ(left, (std::vector<std::string>{"export-tmp.db.d", "rasu-20261218-010000.db"}));
  EXPECT_FALSE(fs::exists(config_ + "/." + kIncoming + ".part"));
}

// A record that names anything but a part, or a part reached through a
// link, removes nothing; the record goes in every case.
TEST_F(RestoreRecoveryStart, ARecordNamingAnythingElseRemovesNothingOutside) {
  const std::string usb = dir_ + "/usb";
  fs::create_directories(usb + "/.folder.part");
  std::ofstream(usb + "/a.rasubak") << "an earlier export";
  std::ofstream(usb + "/victim") << "someone's file";
  // The link's own name has the form of a part, so the name check alone would let it through; what
  // it is must be checked on disk.
  fs::create_symlink(usb + "/victim", usb + "/.link.part");
  fs::create_symlink(usb, dir_ + "/usb-link");
  // A real part, and the only one here that may ever go. The first rounds reach it by ways that
  // must be refused, the last by its plain path.
  std::ofstream(usb + "/.through-link.part") << "x";
  const std::vector<std::string> kept = {"a.rasubak", "victim", ".link.part", ".folder.part", ".through-link.part"};
  struct Case {
    const char* label;
    std::string path;
  };
  // Two rows fail on the text of the path, the export's name and the climbing one. The others have
  // an acceptable text and are stopped only by what lies on disk: a link, a folder, or a linked
  // folder on the way.
  const Case cases[] = {
      {"the export itself", usb + "/a.rasubak"},
      {"a link named like a part", usb + "/.link.part"},
      {"a folder named like a part", usb + "/.folder.part"},
      {"a part reached through a linked folder", dir_ + "/usb-link/.through-link.part"},
      {"a part reached by climbing", usb + "/../usb/.through-link.part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Written again for every round, since each start removes the record even when it refuses to
    // act on it.
    std::ofstream(config_ + "/export-part.json") << Json{{"part", c.path}}.dump();
    ASSERT_TRUE(Start().ok());
    // Asks about the entry itself without following it, so a removed link is noticed even though
    // its target still exists.
    for (const std::string& name : kept) EXPECT_TRUE(fs::symlink_status(usb + "/" + name).type() != fs::file_type::not_found) << name;
    EXPECT_TRUE(fs::is_regular_file(usb + "/victim"));
    EXPECT_FALSE(fs::exists(config_ + "/export-part.json"));
  }

  // The record itself a link to a record elsewhere: not read.
  std::ofstream(dir_ + "/elsewhere.json") << Json{{"part", usb + "/.through-link.part"}}.dump();
  // The linked record names a part that would be accepted, so the part surviving shows that the
  // link was not followed. The link goes, the file it points to stays.
  fs::create_symlink(dir_ + "/elsewhere.json", config_ + "/export-part.json");
  // An unfinished record beside the real name is removed as well, without its content being acted
  // on.
  std::ofstream(config_ + "/export-part.json.tmp") << Json{{"part", usb + "/.through-link.part"}}.dump();
  ASSERT_TRUE(Start().ok());
  EXPECT_TRUE(fs::exists(usb + "/.through-link.part"));
  EXPECT_TRUE(fs::exists(dir_ + "/elsewhere.json"));
  EXPECT_FALSE(fs::symlink_status(config_ + "/export-part.json").type() != fs::file_type::not_found);
  EXPECT_FALSE(fs::exists(config_ + "/export-part.json.tmp"));

  // And the part it does name goes.
  std::ofstream(config_ + "/export-part.json") << Json{{"part", usb + "/.through-link.part"}}.dump();
  // The same part, named by its direct path in a regular record, is now removed. This shows the
  // earlier rounds kept it because of how it was reached, not because removal does nothing.
  ASSERT_TRUE(Start().ok());
  EXPECT_FALSE(fs::exists(usb + "/.through-link.part"));
  EXPECT_TRUE(fs::is_regular_file(usb + "/a.rasubak"));
}

// Another process of the app holds the folder (it may be in the middle of
// this very restore): its files are left where they are.
TEST_F(RestoreRecoveryStart, AnotherRunningProcessKeepsItsFiles) {
  MakeLiveAndIncoming();
  Move("rasu.db", kSafety);
  // flock belongs to the open file, not to the process, so this separate descriptor can stand for
  // another running app.
  int held = ::open(config_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // A shared lock is enough to keep anyone else from getting an exclusive one on the folder.
  ASSERT_EQ(::flock(held, LOCK_SH), 0);
  // The start still succeeds; only the recovery is left out.
  ASSERT_TRUE(Start().ok());
  // Without the lock this state, main file aside and incoming copy present, would be moved back
  // and cleaned up.
  EXPECT_TRUE(fs::exists(config_ + "/" + kSafety));
  EXPECT_EQ(Left(), std::vector<std::string>{kIncoming});
  core_.reset();
  ::close(held);
}

}  // namespace
}  // namespace rasu
