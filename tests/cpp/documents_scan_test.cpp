// scan_document_folders and scan_folder_files: what counts as a folder or a
// file, the extension and time rules, and the exact JSON of the answers.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <set>

#include "documents_fixture.h"

namespace rasu {
namespace {

using namespace testing_documents;

// ASSERT cannot be used in a function that returns a value, so a failed reply is reported here and
// becomes an empty list, which the caller can still read without touching a missing value.
Json Files(const Reply& r) {
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? r.value() : Json::array();
}

// A set makes the comparison independent of the order in which the folder is read. A name listed
// twice would show once, so a count has to be checked apart.
std::set<std::string> Names(const Json& list) {
  std::set<std::string> out;
  for (const auto& e : list) out.insert(e["name"].get<std::string>());
  return out;
}

TEST_F(DocumentsTest, AStoreNotYetCreatedScansEmpty) {
  Reply folders = Call("scan_document_folders");
  ASSERT_TRUE(folders.ok()) << folders.error();
  EXPECT_EQ(folders.value().dump(), "[]");
  Reply files = Call("scan_folder_files", {{"category", "회의록"}});
  ASSERT_TRUE(files.ok()) << files.error();
  EXPECT_EQ(files.value().dump(), "[]");
  // Scanning only reads: neither call may create the missing root as a side effect.
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(DocumentsTest, AFreshStoreHasSixEmptyCategories) {
  ASSERT_TRUE(Call("ensure_document_folders").ok());
  Json folders = Files(Call("scan_document_folders"));
  // The count is checked beside the set of names below, which would hide a duplicate.
  ASSERT_EQ(folders.size(), 6u);
  for (const auto& f : folders) {
    EXPECT_EQ(f["file_count"], 0);
    EXPECT_EQ(f["path"], Json((root / f["name"].get<std::string>()).string()));
  }
  EXPECT_EQ(Names(folders), (std::set<std::string>{"교적 명부", "회의록", "재정 서류", "자산 대장", "통계 보고서", "소천보고서"}));
}

// Only regular files count; links, sub-folders and special files do not.
class ScanContentsTest : public DocumentsTest {
 protected:
  // Only "2024 결산.PDF" and the empty ".hidden" should count. The rest is there to be skipped: a
  // sub-folder with two files, a pipe, links to a file and to folders, and a loose file in the
  // root.
  void SetUp() override {
    DocumentsTest::SetUp();
    fs::path cat = root / "재정 서류";
    fs::create_directories(cat / "하위 폴더");
    WriteFile(cat / "2024 결산.PDF", "12345");
    WriteFile(cat / ".hidden", "");
    WriteFile(cat / "하위 폴더" / "deep1.txt", "d");
    WriteFile(cat / "하위 폴더" / "deep2.txt", "d");
    WriteFile(root / "loose.txt", "loose");
    // Nothing writes to this pipe, so a scan that opened it for plain reading would hang. A failed
    // ASSERT here also keeps the test body from running.
    ASSERT_EQ(::mkfifo((cat / "pipe").c_str(), 0600), 0);
    fs::create_symlink(cat / "2024 결산.PDF", cat / "file-link");
    fs::create_directory_symlink(cat / "하위 폴더", root / "folder-link");
    fs::create_directory_symlink(cat / "하위 폴더", cat / "folder-link");
  }
};

TEST_F(ScanContentsTest, CountsOnlyTheFilesDirectlyInACategory) {
  Json folders = Files(Call("scan_document_folders"));
  ASSERT_EQ(folders.size(), 1u) << folders.dump();  // not the folder link, not loose.txt
  EXPECT_EQ(folders[0]["name"], "재정 서류");
  EXPECT_EQ(folders[0]["file_count"], 2);
}

TEST_F(ScanContentsTest, ListsOnlyTheFilesOfTheCategory) {
  Json files = Files(Call("scan_folder_files", {{"category", "재정 서류"}}));
  EXPECT_EQ(Names(files), (std::set<std::string>{"2024 결산.PDF", ".hidden"}));
  for (const auto& f : files) {
    EXPECT_EQ(f["path"], Json((root / "재정 서류" / f["name"].get<std::string>()).string()));
    // The extension keeps its letter case, and the only dot of ".hidden" starts the name, so its
    // type is empty.
    if (f["name"] == "2024 결산.PDF") {
      EXPECT_EQ(f["size"], 5);
      EXPECT_EQ(f["file_type"], "PDF");
    } else {
      EXPECT_EQ(f["file_type"], "");
    }
  }
  // An empty category lists the root itself, where the folders and the folder link are left out as
  // well.
  Json loose = Files(Call("scan_folder_files", {{"category", ""}}));
  EXPECT_EQ(Names(loose), (std::set<std::string>{"loose.txt"}));
}

TEST_F(DocumentsTest, FileTypeIsTheTextAfterTheLastDotUnlessThatDotStartsTheName) {
  fs::create_directories(root / "회의록");
  // For "..abc" the last dot is the second character, so the type is "abc". For ".profile" it is
  // the first, so there is none, and "trailing." has nothing after its dot.
  struct Case {
    std::string name, want;
  } cases[] = {{"보고서.PDF", "PDF"}, {"archive.tar.gz", "gz"}, {".profile", ""},
               {"README", ""},       {"trailing.", ""},       {"..abc", "abc"}};
  for (const auto& c : cases) WriteFile(root / "회의록" / c.name, "x");
  Json files = Files(Call("scan_folder_files", {{"category", "회의록"}}));
  ASSERT_EQ(files.size(), std::size(cases));
  for (const auto& c : cases) {
    // Without this flag a file missing from the answer would pass, since the type is compared only
    // when the name is found.
    bool seen = false;
    for (const auto& f : files) {
      if (f["name"] == c.name) {
        seen = true;
        EXPECT_EQ(f["file_type"], c.want) << c.name;
      }
    }
    EXPECT_TRUE(seen) << c.name;
  }
}

TEST_F(DocumentsTest, SizesOfFiveGibibytesAreReportedInFull) {
  fs::create_directories(root / "자산 대장");
  int fd = ::open((root / "자산 대장" / "big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // The size is 5 * 1024^3, above the 32-bit range: cut to 32 bits it would read 1073741824.
  ASSERT_EQ(::ftruncate(fd, 5368709120LL), 0);  // sparse: no disk space used
  ::close(fd);
  Json files = Files(Call("scan_folder_files", {{"category", "자산 대장"}}));
  ASSERT_EQ(files.size(), 1u);
  // The dumped text shows that the size is written as a whole number, not in floating-point form.
  EXPECT_EQ(files[0]["size"].dump(), "5368709120");
}

// The local time of the machine's zone, minutes cut off (not rounded), and
// the exact key order of both answers.
TEST_F(DocumentsTest, AnswersCarryLocalMinutesAndKeysInTheirOrder) {
  const char* old_tz = std::getenv("TZ");
  // The value is copied before setenv runs, because changing the variable may invalidate the text
  // getenv pointed to. Afterwards the old pointer is only tested for null.
  std::string saved_tz = old_tz ? old_tz : "";
  ::setenv("TZ", "KST-9", 1);
  ::tzset();

  fs::create_directories(root / "회의록");
  fs::path file = root / "회의록" / "당회록 1.hwp";
  WriteFile(file, "abc");
  // KST-9 means nine hours ahead of UTC, so 00:05:59 becomes 09:05:59 and is shown as 09:05, where
  // rounding would give 09:06. The second entry is the modification time.
  struct timespec times[2] = {{1709597159, 0}, {1709597159, 0}};  // 2024-03-05 00:05:59 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

  Reply files = Call("scan_folder_files", {{"category", "회의록"}});
  Reply folders = Call("scan_document_folders");

  // The zone is put back before the first ASSERT on the answers, which could leave the test early
  // and pass the changed zone on to later tests. An unset TZ is unset again, since an empty one
  // means something else.
  if (old_tz) ::setenv("TZ", saved_tz.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();

  ASSERT_TRUE(files.ok()) << files.error();
  EXPECT_EQ(files.value().dump(), "[{\"name\":\"당회록 1.hwp\",\"path\":\"" + file.string() +
                                      "\",\"size\":3,\"file_type\":\"hwp\",\"modified\":\"2024-03-05 09:05\"}]");
  ASSERT_TRUE(folders.ok()) << folders.error();
  EXPECT_EQ(folders.value().dump(),
            "[{\"name\":\"회의록\",\"file_count\":1,\"path\":\"" + (root / "회의록").string() + "\"}]");
}

// Names are bytes on Linux; one that is not UTF-8 must still give valid JSON.
TEST_F(DocumentsTest, NamesThatAreNotUtf8ComeBackWithReplacementCharacters) {
  // The bytes ff and fe cannot occur in UTF-8, and each one becomes its own U+FFFD in the answer.
  fs::create_directories(root / "\xff\xfe폴더");
  WriteFile(root / "\xff\xfe폴더" / "a\xc0.txt", "x");
  Reply folders = Call("scan_document_folders");
  // The folder is asked for by its raw bytes; the replaced name from the answer is not the name on
  // disk.
  Reply files = Call("scan_folder_files", {{"category", "\xff\xfe폴더"}});
  ASSERT_TRUE(folders.ok()) << folders.error();
  ASSERT_TRUE(files.ok()) << files.error();
  EXPECT_EQ(folders.value()[0]["name"], "\uFFFD\uFFFD폴더");
  EXPECT_EQ(files.value()[0]["name"], "a\uFFFD.txt");
  EXPECT_NO_THROW((void)files.value().dump());
}

// A missing folder scans as empty, but a plain file in its place is an error. The same holds for
// the root.
TEST_F(DocumentsTest, AListingThatCannotBeOpenedFailsWithTheSystemText) {
  fs::create_directories(root);
  WriteFile(root / "회의록", "a file where a folder should be");
  Reply files = Call("scan_folder_files", {{"category", "회의록"}});
  ASSERT_FALSE(files.ok());
  EXPECT_EQ(files.error(), "Not a directory (os error 20)");

  // The root has to go first so that a plain file can take its path.
  fs::remove_all(root);
  WriteFile(root, "a file where the root should be");
  Reply folders = Call("scan_document_folders");
  ASSERT_FALSE(folders.ok());
  EXPECT_EQ(folders.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace rasu
