// Links planted by another program never lead a command out of its folder:
// the document store's categories, the photo albums, the database folder and
// the file-system plugin's scope, including a folder swapped for a link
// while the commands run.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/confined.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"
#include "plugins_fixture.h"
#include "support/fake_opener.h"

namespace rasu {
namespace {

using plugins_testing::PluginsTest;
using plugins_testing::ReadFile;
using plugins_testing::WriteFile;
namespace fs = std::filesystem;

constexpr char kOutsideRoot[] = "문서 폴더 밖의 경로는 사용할 수 없습니다";
constexpr char kOutsidePhotos[] = "사진 폴더 밖의 경로는 사용할 수 없습니다";

// A system without openat2, so that the per-component walk is what runs.
class NoOpenat2 : public FileOps {
 public:
  int OpenAt2(int, const char*, const open_how&) override {
    errno = ENOSYS;
    return -1;
  }
};

class ConfinedTest : public PluginsTest {
 protected:
  std::size_t Entries(const fs::path& p) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(p), fs::directory_iterator()));
  }
};

// Both ways of opening: openat2 where the system has it, and the walk.
class OpenNoLinksTest : public ConfinedTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) scoped_ = std::make_unique<ScopedFileOps>(&no_openat2_);
  }
  void TearDown() override { scoped_.reset(); }
  NoOpenat2 no_openat2_;
  std::unique_ptr<ScopedFileOps> scoped_;
};

TEST_P(OpenNoLinksTest, ALinkAnywhereOnTheWayFailsWithEloop) {
  fs::create_directories(app_config_ / "real");
  WriteFile(app_config_ / "real" / "f", "inside");
  WriteFile(outside_ / "f", "outside");
  fs::create_directory_symlink(outside_, app_config_ / "dir-link");
  fs::create_symlink(app_config_ / "real" / "f", app_config_ / "file-link");
  const std::string base = app_config_.string();

  Fd ok = OpenNoLinks(base + "/real/f", O_RDONLY);
  ASSERT_TRUE(ok.ok()) << LastOsError();
  struct Case {
    std::string path;
    int flags;
  } cases[] = {
      {base + "/dir-link/f", O_RDONLY},
      {base + "/dir-link/new", O_WRONLY | O_CREAT},
      {base + "/file-link", O_RDONLY},
      {base + "/file-link", O_PATH},
      {base + "/dir-link", O_RDONLY | O_DIRECTORY},
  };
  for (const auto& c : cases) {
    errno = 0;
    Fd fd = OpenNoLinks(c.path, c.flags, 0644);
    EXPECT_FALSE(fd.ok()) << c.path;
    EXPECT_EQ(errno, ELOOP) << c.path;
  }
  EXPECT_FALSE(fs::exists(outside_ / "new"));
}

INSTANTIATE_TEST_SUITE_P(Openat2AndWalk, OpenNoLinksTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Walk" : "Openat2"; });

// (a) A category folder that is a link to outside is neither listed nor
// accepted; one that stays inside the store is.
TEST_F(ConfinedTest, CategoryLinksLeadingOutOfTheStoreAreRefusedByEveryCommand) {
  WriteFile(outside_ / "secret.pdf", "secret");
  fs::create_directories(docs_ / "회의록");
  WriteFile(docs_ / "회의록" / "a.pdf", "a");
  fs::create_directory_symlink(outside_, docs_ / "바깥");
  fs::create_directory_symlink(docs_ / "회의록", docs_ / "별칭");
  std::optional<testing_support::FakeOpener> opener;
  opener.emplace(root_ / "bin", "exit 0");

  for (const char* cmd : {"scan_folder_files", "create_category_folder", "open_document_folder"}) {
    Reply out = Call(cmd, {{"category", "바깥"}});
    ASSERT_FALSE(out.ok()) << cmd;
    EXPECT_EQ(out.error(), kOutsideRoot) << cmd;
    Reply in = Call(cmd, {{"category", "별칭"}});
    EXPECT_TRUE(in.ok()) << cmd << ": " << in.error();
  }
  Reply listed = Call("scan_folder_files", {{"category", "별칭"}});
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_EQ(listed.value()[0]["name"], "a.pdf");
  opener.reset();
  EXPECT_EQ(Entries(outside_), 1u);
}

// (b) An album folder (or the photos folder) that is a link to outside is
// refused and nothing is written through it.
TEST_F(ConfinedTest, PhotoAlbumLinksLeadingOutAreRefused) {
  fs::create_directories(app_config_ / "photos");
  fs::create_directory_symlink(outside_, app_config_ / "photos" / "album");
  Reply r = Call("upload_local_photo", {{"base64Data", "YWJj"}, {"albumId", "album"}, {"filename", "p.png"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), kOutsidePhotos);

  fs::remove(app_config_ / "photos" / "album");
  fs::remove(app_config_ / "photos");
  fs::create_directory_symlink(outside_, app_config_ / "photos");
  r = Call("upload_local_photo", {{"base64Data", "YWJj"}, {"albumId", "album"}, {"filename", "p.png"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), kOutsidePhotos);
  EXPECT_EQ(Entries(outside_), 0u);
}

// (c) A database name that is a link in the configuration folder is neither
// followed nor created through, whether its target exists or not.
TEST_F(ConfinedTest, DatabaseLinksInTheConfigurationFolderAreNotOpened) {
  WriteFile(outside_ / "other.db", "");
  fs::create_symlink(outside_ / "other.db", app_config_ / "linked.db");
  fs::create_symlink(outside_ / "created.db", app_config_ / "dangling.db");
  for (const char* db : {"sqlite:linked.db", "sqlite:dangling.db"}) {
    Reply r = Call("plugin:sql|load", {{"db", db}});
    ASSERT_FALSE(r.ok()) << db;
    EXPECT_NE(r.error().find("symbolic link"), std::string::npos) << r.error();
  }
  EXPECT_EQ(fs::file_size(outside_ / "other.db"), 0u);
  EXPECT_FALSE(fs::exists(outside_ / "created.db"));
  Reply fine = Call("plugin:sql|load", {{"db", "sqlite:fine.db"}});
  EXPECT_TRUE(fine.ok()) << fine.error();
}

// (d) A second thread keeps swapping a folder of the scope for a link to
// outside; no write lands outside and no read answers what is there.
TEST_F(ConfinedTest, AFolderSwappedForALinkDuringTheCallsNeverLeadsOut) {
  for (bool walk : {false, true}) {
    NoOpenat2 no_openat2;
    std::unique_ptr<ScopedFileOps> scoped;
    if (walk) scoped = std::make_unique<ScopedFileOps>(&no_openat2);
    const fs::path dir = app_config_ / "swap";
    const fs::path link = app_config_ / "swap-link";
    fs::remove_all(dir);
    fs::remove_all(link);
    fs::create_directories(dir);
    WriteFile(dir / "read.txt", "inside");
    WriteFile(outside_ / "read.txt", "SECRET");
    fs::create_directory_symlink(outside_, link);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      // The folder and the link trade places in one step, again and again.
      while (!stop.load()) ::syscall(SYS_renameat2, AT_FDCWD, dir.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    });
    int reads = 0, writes = 0;
    for (int i = 0; i < 1500; ++i) {
      Reply w = Call("plugin:fs|write_file", {{"path", (dir / ("w" + std::to_string(i))).string()}, {"data", "eA=="}});
      if (w.ok()) ++writes;
      Reply r = Call("plugin:fs|read_text_file", {{"path", (dir / "read.txt").string()}});
      if (r.ok()) {
        ++reads;
        EXPECT_EQ(r.value(), "inside");
      }
    }
    stop = true;
    swapper.join();
    EXPECT_GT(reads, 0) << "the race never let a read through";
    EXPECT_GT(writes, 0) << "the race never let a write through";
    std::size_t outside_files = 0;
    for (const auto& e : fs::directory_iterator(outside_)) {
      if (e.path().filename() != "read.txt") ++outside_files;
    }
    EXPECT_EQ(outside_files, 0u) << (walk ? "walk" : "openat2") << " reads " << reads << " writes " << writes;
    EXPECT_EQ(ReadFile(outside_ / "read.txt"), "SECRET");
  }
}

}  // namespace
}  // namespace rasu
