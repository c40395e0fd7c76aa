// Page SQL reaches other files only through ATTACH and VACUUM INTO; both are
// refused outside the configuration folder, except the backup file the user
// picked in a save dialog.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "sql/connection.h"
#include "sql_fixture.h"

namespace rasu {
namespace {

namespace fs = std::filesystem;

class AttachTest : public SqlFixture {
 protected:
  void SetUp() override {
    SqlFixture::SetUp();
    outside_ = dir_ + "/outside";
    fs::create_directories(outside_);
    MustExecute("CREATE TABLE t (x)");
    MustExecute("INSERT INTO t VALUES (1)");
  }
  std::string outside_;
};

TEST_F(AttachTest, FilesOutsideTheFolderAreRefusedAndNeverCreated) {
  const std::string other = outside_ + "/other.db";
  struct Case {
    std::string sql;
    Json values;
  } cases[] = {
      {"ATTACH DATABASE '" + other + "' AS o", Json::array()},
      {"VACUUM INTO '" + other + "'", Json::array()},
      {"VACUUM INTO ?", Json::array({other})},
      {"ATTACH ? AS o", Json::array({config_ + "/inside.db"})},  // a parameter is not known when checked
      {"ATTACH '" + config_ + "/../../outside/other.db' AS o", Json::array()},
      {"ATTACH 'file:" + other + "?mode=rwc' AS o", Json::array()},
      {"ATTACH 'relative.db' AS o", Json::array()},
  };
  for (const auto& c : cases) {
    Reply r = Execute(c.sql, c.values);
    ASSERT_FALSE(r.ok()) << c.sql;
    EXPECT_TRUE(r.error().find("attach") != std::string::npos || r.error().find("ATTACH") != std::string::npos)
        << c.sql << ": " << r.error();
  }
  EXPECT_TRUE(fs::is_empty(outside_));
  EXPECT_FALSE(fs::exists(config_ + "/inside.db"));
  EXPECT_FALSE(fs::exists("relative.db"));
}

// The native write transaction runs on the pool's other connections: the
// same authorizer guards them.
TEST_F(AttachTest, TheWriteTransactionCannotAttachOutsideEither) {
  Reply r = Write(Json::array({Json::array({"ATTACH DATABASE '" + outside_ + "/w.db' AS o"})}));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(fs::is_empty(outside_));
}

TEST_F(AttachTest, TheFolderItselfTemporaryDatabasesAndAPickedBackupAreAllowed) {
  MustExecute("VACUUM");  // attaches a temporary database ('')
  MustExecute("ATTACH ':memory:' AS m");
  MustExecute("DETACH m");
  MustExecute("ATTACH '" + config_ + "/rasu-restore-1.db' AS r");
  MustExecute("DETACH r");
  MustExecute("VACUUM INTO ?", Json::array({config_ + "/copy.db"}));
  EXPECT_TRUE(fs::exists(config_ + "/copy.db"));

  const std::string backup = outside_ + "/백업 2025.db";
  EXPECT_FALSE(Execute("VACUUM INTO ?", Json::array({backup})).ok());
  core_->permissions().AllowPickedPath(backup, false);
  MustExecute("VACUUM INTO ?", Json::array({backup}));
  EXPECT_GT(fs::file_size(backup), 0u);
  // Only the picked file, not its neighbours.
  EXPECT_FALSE(Execute("VACUUM INTO ?", Json::array({outside_ + "/other.db"})).ok());
}

TEST_F(AttachTest, ALinkInsideTheFolderLeadingOutIsRefused) {
  fs::create_directory_symlink(outside_, config_ + "/out");
  Reply r = Execute("VACUUM INTO ?", Json::array({config_ + "/out/x.db"}));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(fs::is_empty(outside_));
}

// Another program swaps a folder inside the configuration folder for a link
// to a folder outside, after the authorizer checked the path and before
// SQLite opens the file. The swap is made from inside SQLite's own "open"
// (its replaceable system call), the moment it is asked to open the checked
// path, so the race is won every time.
namespace swap_race {
std::string folder;   // swapped at the first open below it
std::string outside;  // where the link leads
std::string moved;    // where the real folder goes
bool swapped = false;
sqlite3_syscall_ptr previous = nullptr;

int SwappingOpen(const char* path, int flags, int mode) {
  if (!swapped && std::string(path).rfind(folder + "/", 0) == 0) {
    swapped = true;
    fs::rename(folder, moved);
    fs::create_directory_symlink(outside, folder);
  }
  return reinterpret_cast<int (*)(const char*, int, int)>(previous)(path, flags, mode);
}
}  // namespace swap_race

TEST_F(AttachTest, AFolderSwappedForALinkBetweenCheckAndOpenLeadsNowhere) {
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  ASSERT_NE(vfs, nullptr);
  swap_race::previous = vfs->xGetSystemCall(vfs, "open");
  ASSERT_EQ(vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&swap_race::SwappingOpen)),
            SQLITE_OK);
  swap_race::folder = config_ + "/backups";
  swap_race::outside = outside_;
  swap_race::moved = config_ + "/backups-moved";
  struct Case {
    std::string sql;
    Json values;
  } cases[] = {
      {"VACUUM INTO ?", Json::array({swap_race::folder + "/rasu-20250101-000000.db"})},
      {"VACUUM INTO '" + swap_race::folder + "/b.db'", Json::array()},
      {"ATTACH DATABASE '" + swap_race::folder + "/a.db' AS a", Json::array()},
  };
  for (const auto& c : cases) {
    fs::create_directories(swap_race::folder);
    swap_race::swapped = false;
    Reply r = Execute(c.sql, c.values);
    EXPECT_TRUE(swap_race::swapped) << c.sql;
    EXPECT_FALSE(r.ok()) << c.sql;
    EXPECT_TRUE(fs::is_empty(outside_)) << c.sql;
    fs::remove(swap_race::folder);
    fs::remove_all(swap_race::moved);
  }
  vfs->xSetSystemCall(vfs, "open", swap_race::previous);
  // With the folder back in place the same copy is written.
  fs::create_directories(swap_race::folder);
  MustExecute("VACUUM INTO ?", Json::array({swap_race::folder + "/b.db"}));
  EXPECT_GT(fs::file_size(swap_race::folder + "/b.db"), 0u);
}

// Page SQL cannot choose where SQLite puts its temporary files.
TEST_F(AttachTest, TheTemporaryFolderCannotBeMoved) {
  for (const char* pragma : {"temp_store_directory", "data_store_directory"}) {
    Reply r = Execute(std::string("PRAGMA ") + pragma + " = '" + outside_ + "'");
    ASSERT_FALSE(r.ok()) << pragma;
    EXPECT_NE(r.error().find("cannot be set"), std::string::npos) << r.error();
  }
}

TEST(AttachAllowedTest, DecisionTable) {
  ConnectionOptions options;
  options.attach_folder = "/cfg";
  options.attach_allowed = [](const std::string& p) { return p == "/picked/b.db"; };
  struct Case {
    const char* file;
    bool allowed;
  } cases[] = {
      {nullptr, false},         {"", true},
      {":memory:", true},       {"/cfg/a.db", true},
      {"/cfg", false},          {"/cfg2/a.db", false},
      {"/cfg/../etc/x", false}, {"/picked/b.db", true},
      {"/picked/c.db", false},  {"FILE:/cfg/a.db", false},
      {"file:a.db", false},     {"a.db", false},
      // Inside, but not written as the real location SQLite will open.
      {"/cfg/sub/../a.db", false}, {"/cfg//a.db", false},
      {"/cfg/./a.db", false},      {"/cfg/a.db/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AttachAllowed(c.file, options), c.allowed) << (c.file ? c.file : "(null)");
}

}  // namespace
}  // namespace rasu
