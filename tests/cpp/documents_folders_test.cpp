// The document commands' argument and safety rules, and the folder commands
// ensure_document_folders, create_category_folder, open_document_folder and
// delete_document_file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "documents_fixture.h"
#include "support/fake_opener.h"

namespace rasu {
namespace {

using namespace testing_documents;

// The expected error texts are compared whole, so a change of wording in a command must be
// repeated here.
constexpr char kNoHome[] = "홈 디렉토리를 찾을 수 없습니다";
constexpr char kBadCategory[] = "잘못된 카테고리 이름";
constexpr char kOutside[] = "문서 폴더 밖의 경로는 사용할 수 없습니다";
// Listed in creation order. EnsureStopsAtAFileInPlaceOfAFolder relies on it: a file in the second
// place leaves the first folder made and the later ones absent.
const char* const kDefaultFolders[] = {"교적 명부", "회의록", "재정 서류", "자산 대장", "통계 보고서", "소천보고서"};

// Missing("save_document", "filename") gives "invalid args `filename` for command `save_document`:
// command save_document missing required key filename".
std::string Missing(const std::string& cmd, const std::string& key) {
  return "invalid args `" + key + "` for command `" + cmd + "`: command " + cmd + " missing required key " + key;
}
// `what` carries the kind and, for scalars other than null, the value in backquotes, such as
// "integer `5`".
std::string Mistyped(const std::string& cmd, const std::string& key, const std::string& what) {
  return "invalid args `" + key + "` for command `" + cmd + "`: invalid type: " + what + ", expected a string";
}

// Keys are read in a fixed order, and the first missing or mistyped one ends
// the call before anything is created.
TEST_F(DocumentsTest, ArgumentErrorsNameTheFirstBadKeyAndTouchNothing) {
  // Valid base64 for "abc", so a row that uses it can fail only because of another key.
  Json abc = "YWJj";
  // Keys match exactly: "Category" and "file_path" count as missing. Where two things are wrong,
  // the row fixes which one wins. With category ".." and filename true the type error is reported,
  // so save_document reads all its strings before it judges the category. With albumId false and
  // no filename, albumId is named because it is read first.
  struct Case {
    std::string cmd;
    Json args;
    std::string want;
  } cases[] = {
      {"create_category_folder", Json::object(), Missing("create_category_folder", "category")},
      {"create_category_folder", {{"category", 5}}, Mistyped("create_category_folder", "category", "integer `5`")},
      {"open_document_folder", Json::object(), Missing("open_document_folder", "category")},
      {"open_document_folder", {{"category", nullptr}}, Mistyped("open_document_folder", "category", "null")},
      {"scan_folder_files", {{"Category", "회의록"}}, Missing("scan_folder_files", "category")},
      {"scan_folder_files", {{"category", Json::object()}}, Mistyped("scan_folder_files", "category", "map")},
      {"delete_document_file", {{"file_path", "/x"}}, Missing("delete_document_file", "filePath")},
      {"delete_document_file", {{"filePath", Json::array()}}, Mistyped("delete_document_file", "filePath", "sequence")},
      {"save_document", Json::object(), Missing("save_document", "base64Data")},
      {"save_document", {{"base64Data", 1.5}}, Mistyped("save_document", "base64Data", "floating point `1.5`")},
      {"save_document", {{"base64Data", abc}, {"filename", "a.pdf"}}, Missing("save_document", "category")},
      {"save_document", {{"base64Data", abc}, {"category", "회의록"}}, Missing("save_document", "filename")},
      {"save_document",
       {{"base64Data", abc}, {"category", ".."}, {"filename", true}},
       Mistyped("save_document", "filename", "boolean `true`")},
      {"upload_local_photo", {{"filename", "a.png"}}, Missing("upload_local_photo", "base64Data")},
      {"upload_local_photo", {{"base64Data", abc}, {"filename", "a.png"}}, Missing("upload_local_photo", "albumId")},
      {"upload_local_photo", {{"base64Data", abc}, {"albumId", false}}, Mistyped("upload_local_photo", "albumId", "boolean `false`")},
      {"upload_local_photo", {{"base64Data", abc}, {"albumId", "a"}}, Missing("upload_local_photo", "filename")},
  };
  for (const auto& c : cases) {
    Reply r = Call(c.cmd, c.args);
    ASSERT_FALSE(r.ok()) << c.cmd << " " << c.args.dump();
    EXPECT_EQ(r.error(), c.want);
  }
  // SetUp creates only `home`, so either folder existing here would mean that a refused call had
  // already made something.
  EXPECT_FALSE(fs::exists(root));
  EXPECT_FALSE(fs::exists(config));
}

TEST_F(DocumentsTest, EveryStoreCommandNeedsTheProfileFolder) {
  // Each row has complete arguments of the right type, leaving the absent profile folder as the
  // first thing to fail. That holds for "/tmp/x" too, which gets this answer and not the one for
  // paths outside the root.
  struct Case {
    std::string cmd;
    Json args;
  } cases[] = {
      {"ensure_document_folders", Json::object()},
      {"create_category_folder", {{"category", "회의록"}}},
      {"open_document_folder", {{"category", ""}}},
      {"delete_document_file", {{"filePath", "/tmp/x"}}},
      {"scan_document_folders", Json::object()},
      {"scan_folder_files", {{"category", "회의록"}}},
      {"save_document", {{"base64Data", "YWJj"}, {"category", "회의록"}, {"filename", "a.txt"}}},
  };
  for (const auto& c : cases) {
    Reply r = CallWithoutFolders(c.cmd, c.args);
    ASSERT_FALSE(r.ok()) << c.cmd;
    EXPECT_EQ(r.error(), kNoHome) << c.cmd;
  }
}

// A category is one folder name directly below the root; whatever could
// lead elsewhere is refused before anything is created.
TEST_F(DocumentsTest, CategoriesThatLeaveTheRootAreRefusedBeforeAnyWork) {
  // Dots mixed with spaces are refused like plain dots, and backslashes and colons are refused
  // although they are ordinary characters in Linux file names. The last entry needs its explicit
  // length of 3, because a plain literal would end at the NUL and become the valid name "a". The
  // empty string is not in the list: it stands for the root itself.
  const std::string bad[] = {"..", "../x", ".. ", ". .", ".", "...", " ", "a\\b", "a/b", "/", "/etc",
                             "C:\\x", "C:", "x:y", std::string("a\0b", 3)};
  for (const char* cmd : {"create_category_folder", "open_document_folder", "scan_folder_files"}) {
    for (const auto& category : bad) {
      Reply r = Call(cmd, {{"category", category}});
      ASSERT_FALSE(r.ok()) << cmd << " " << category;
      EXPECT_EQ(r.error(), kBadCategory) << cmd << " " << category;
    }
  }
  // save_document is tested apart because it needs two more keys; both are valid here, so only the
  // category can be at fault.
  for (const auto& category : bad) {
    Reply r = Call("save_document", {{"base64Data", "YWJj"}, {"category", category}, {"filename", "a.txt"}});
    ASSERT_FALSE(r.ok()) << category;
    EXPECT_EQ(r.error(), kBadCategory) << category;
  }
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 1);  // only home
}

TEST_F(DocumentsTest, EnsureCreatesTheSixFoldersAndIsIdempotent) {
  Reply first = Call("ensure_document_folders");
  ASSERT_TRUE(first.ok()) << first.error();
  // The answer is the root's path as a JSON string.
  EXPECT_EQ(first.value(), Json(root.string()));
  for (const char* name : kDefaultFolders) EXPECT_TRUE(fs::is_directory(root / name)) << name;
  // A marker file: it would be lost if the second call emptied or recreated the folder.
  WriteFile(root / "회의록" / "keep.txt", "x");

  Reply second = Call("ensure_document_folders");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value().dump(), first.value().dump());
  EXPECT_EQ(ReadFile(root / "회의록" / "keep.txt"), "x");
  // Exactly six entries, so neither call adds a folder beyond the default ones.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 6);
}

TEST_F(DocumentsTest, EnsureStopsAtAFileInPlaceOfAFolder) {
  fs::create_directories(root);
  WriteFile(root / "회의록", "not a folder");
  Reply r = Call("ensure_document_folders");
  ASSERT_FALSE(r.ok());
  // Error 17 is EEXIST. The folders are made one after another and the first failure ends the call
  // without undoing earlier work, so the first folder stays, the blocking file is untouched and
  // the later folders never appear.
  EXPECT_EQ(r.error(), "File exists (os error 17)");
  EXPECT_TRUE(fs::is_directory(root / "교적 명부"));
  EXPECT_TRUE(fs::is_regular_file(root / "회의록"));
  EXPECT_FALSE(fs::exists(root / "재정 서류"));
  EXPECT_FALSE(fs::exists(root / "소천보고서"));
}

TEST_F(DocumentsTest, CreateCategoryAnswersThePathAndKeepsAnExistingFolder) {
  Reply made = Call("create_category_folder", {{"category", "인사 · 급여"}});
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made.value(), Json((root / "인사 · 급여").string()));
  EXPECT_TRUE(fs::is_directory(root / "인사 · 급여"));
  WriteFile(root / "인사 · 급여" / "a.txt", "a");

  Reply again = Call("create_category_folder", {{"category", "인사 · 급여"}});
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), made.value());
  EXPECT_EQ(ReadFile(root / "인사 · 급여" / "a.txt"), "a");

  // An empty category means the root itself. It exists by now, and that is success as well.
  Reply whole = Call("create_category_folder", {{"category", ""}});
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.value(), Json(root.string()));
}

TEST_F(DocumentsTest, CreateCategoryFailsWithTheSystemTextWhenAFileIsInTheWay) {
  fs::create_directories(root);
  WriteFile(root / "회의록", "x");
  Reply r = Call("create_category_folder", {{"category", "회의록"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "File exists (os error 17)");
}

// The opener is a script that writes its arguments into a pipe; reading the
// pipe waits for it without any timing.
class OpenFolderTest : public DocumentsTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the pipe and the opener's folder both lie below the
    // `base` it creates.
    DocumentsTest::SetUp();
    fifo = base / "opened";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The script prints the number of its arguments and then each argument, with a bar after every
    // item. One argument P therefore arrives as "1|P|", and a path split at its spaces would show
    // a higher count.
    opener.emplace(base / "bin", "printf '%s|' \"$#\" \"$@\" > '" + fifo.string() + "'");
  }
  void TearDown() override {
    // The opener is released first, while its folder still exists; the base class then deletes
    // everything below `base`.
    opener.reset();
    DocumentsTest::TearDown();
  }
  std::optional<testing_support::FakeOpener> opener;
  // Opening the pipe blocks until the script opens it for writing, and the read ends when the
  // script closes it. Call this once for each successful start: with no writer it would wait
  // forever.
  std::string Opened() {
    std::ifstream in(fifo);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path fifo;
};

TEST_F(OpenFolderTest, StartsTheFileManagerWithTheFolderAsOneArgument) {
  Reply r = Call("open_document_folder", {{"category", "새 폴더 (1)"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r.value().is_null());
  // The folder did not exist before the call, so the command creates it and then opens it. The
  // space and the parentheses reach the opener unchanged, inside a single argument.
  EXPECT_EQ(Opened(), "1|" + (root / "새 폴더 (1)").string() + "|");
  EXPECT_TRUE(fs::is_directory(root / "새 폴더 (1)"));

  Reply whole = Call("open_document_folder", {{"category", ""}});
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(Opened(), "1|" + root.string() + "|");
}

TEST_F(OpenFolderTest, AnOpenerThatCannotStartFailsWithTheSystemTextAndKeepsTheFolder) {
  opener.reset();
  // Without a script body there is no program to start, which gives error 2, ENOENT.
  opener.emplace(base / "empty-bin", std::nullopt);
  Reply r = Call("open_document_folder", {{"category", "회의록"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
  // The folder is made before the opener is started, and a failed start does not remove it.
  EXPECT_TRUE(fs::is_directory(root / "회의록"));
}

// delete_document_file removes one file below the root and nothing else.
class DeleteTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    fs::create_directories(root / "회의록");
    fs::create_directories(base / "outside-dir");
    // This sibling's path begins with the root's full path, so a check that compares only the text
    // prefix would take it for a file inside the root.
    fs::create_directories(home / "라수2");
    WriteFile(home / "outside.txt", "outside");
    WriteFile(base / "outside-dir" / "secret.txt", "secret");
    WriteFile(home / "라수2" / "x.txt", "sibling");
    WriteFile(root / "회의록" / "inside.txt", "inside");
    // Three links for three outcomes: a folder link and a file link that lead out of the root, and
    // a file link whose target stays inside it.
    fs::create_directory_symlink(base / "outside-dir", root / "link-out");
    fs::create_symlink(home / "outside.txt", root / "회의록" / "file-link-out");
    fs::create_symlink(root / "회의록" / "inside.txt", root / "회의록" / "file-link-in");
  }
  Reply Delete(const std::string& path) { return Call("delete_document_file", {{"filePath", path}}); }
};

TEST_F(DeleteTest, PathsThatLeadOutOfTheRootAreRefusedAndTheirFilesStay) {
  const std::string r = root.string();
  // Nearly all of these lead to something that exists, so a wrong acceptance would do visible
  // damage. For example, "회의록/../../outside.txt" climbs from the root to `home` and names the real
  // outside.txt. The path with a trailing NUL would, once passed to a C call, be cut to
  // inside.txt, a file that may be deleted; it has to be refused whole. The root itself is refused
  // in each of its three spellings.
  const std::string paths[] = {
      (home / "outside.txt").string(),
      r + "/회의록/../../outside.txt",
      r + "/../outside.txt",
      (home / "라수2" / "x.txt").string(),  // shares the root's name as a prefix
      r,
      r + "/",
      r + "/회의록/..",
      r + "/link-out/secret.txt",        // a folder link leading out
      r + "/회의록/file-link-out",       // a file link leading out
      r + "/회의록/inside.txt" + std::string("\0", 1),
      "outside.txt",  // relative to the working folder
  };
  for (const auto& p : paths) {
    Reply reply = Delete(p);
    ASSERT_FALSE(reply.ok()) << p;
    EXPECT_EQ(reply.error(), kOutside) << p;
  }
  EXPECT_EQ(ReadFile(home / "outside.txt"), "outside");
  EXPECT_EQ(ReadFile(base / "outside-dir" / "secret.txt"), "secret");
  EXPECT_EQ(ReadFile(home / "라수2" / "x.txt"), "sibling");
  EXPECT_EQ(ReadFile(root / "회의록" / "inside.txt"), "inside");
  // The refused link must survive as well, not only the file it points to.
  EXPECT_TRUE(fs::is_symlink(root / "회의록" / "file-link-out"));
}

TEST_F(DeleteTest, AMissingFileIsSuccessEveryTime) {
  for (int i = 0; i < 2; ++i) {
    // The second path lacks even its parent folder, and that too counts as already deleted.
    for (const std::string& p : {(root / "회의록" / "gone.pdf").string(), (root / "없는 폴더" / "a.pdf").string()}) {
      Reply r = Delete(p);
      ASSERT_TRUE(r.ok()) << p << ": " << r.error();
      EXPECT_TRUE(r.value().is_null());
    }
  }
}

// On POSIX systems removing a file needs write permission on its folder, not on the file, so mode
// 0444 is no obstacle.
TEST_F(DeleteTest, RemovesAFileEvenWhenItIsReadOnly) {
  fs::path file = root / "회의록" / "읽기 전용.pdf";
  WriteFile(file, "x");
  ::chmod(file.c_str(), 0444);
  Reply r = Delete(file.string());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r.value().is_null());
  EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
}

TEST_F(DeleteTest, ResolvesDotsInsideTheRoot) {
  // SetUp never creates "재정 서류", so the system could not walk through it to "..". The call
  // succeeds only if the dots are resolved in the path's text before the file is looked up.
  Reply r = Delete(root.string() + "/재정 서류/../회의록/./inside.txt");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(fs::exists(root / "회의록" / "inside.txt"));
}

TEST_F(DeleteTest, AFolderIsNeverDeleted) {
  Reply r = Delete((root / "회의록").string());
  ASSERT_FALSE(r.ok());
  // The folder lies inside the root, so it passes the location check and fails with error 21,
  // EISDIR, instead of the outside message.
  EXPECT_EQ(r.error(), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(root / "회의록"));
  EXPECT_TRUE(fs::exists(root / "회의록" / "inside.txt"));
}

TEST_F(DeleteTest, ALinkInsideTheStoreIsRemovedAndItsTargetStays) {
  Reply r = Delete((root / "회의록" / "file-link-in").string());
  ASSERT_TRUE(r.ok()) << r.error();
  // symlink_status looks at the link itself, so a link left behind would be noticed even if its
  // target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "회의록" / "file-link-in")));
  EXPECT_EQ(ReadFile(root / "회의록" / "inside.txt"), "inside");
}

}  // namespace
}  // namespace rasu
