// save_document: the answer, file names and their numbering, decoding and
// size limits, concurrent saves of one name, and what a failure leaves.
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "commands/commands.h"
#include "documents_fixture.h"

namespace rasu {
namespace {

using namespace testing_documents;

// Empty, dots-only, colon and NUL names all get this one text, so a refused name does not tell
// which rule it broke.
constexpr char kBadFileName[] = "잘못된 파일명";

// The default payload YWJj decodes to "abc", so tests about names and folders can check the stored
// content without giving a payload.
class SaveTest : public DocumentsTest {
 protected:
  // The payload is taken by value and moved on because one test sends about 140 million characters
  // of it.
  Reply Save(const std::string& category, const std::string& filename, std::string base64 = "YWJj") {
    return Call("save_document", {{"base64Data", std::move(base64)}, {"category", category}, {"filename", filename}});
  }
  // Every kind of entry is listed, folders and links too, but not what lies below them. An empty
  // set therefore means that nothing at all was left. The folder must exist, or the iterator
  // throws.
  std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
};

TEST_F(SaveTest, AnswersTheSavedDocumentWithKeysInOrder) {
  Reply r = Save("교적 명부", "교인 명부.txt", "data:text/plain;base64,YWJj");
  ASSERT_TRUE(r.ok()) << r.error();
  fs::path stored = root / "교적 명부" / "교인 명부.txt";
  // Comparing the dumped text pins the key order and the form of the numbers as well as the
  // values. The size is 3 because YWJj stands for the three bytes of "abc".
  EXPECT_EQ(r.value().dump(), "{\"local_path\":\"" + stored.string() +
                                  "\",\"file_size\":3,\"file_type\":\"txt\",\"file_hash\":\"4aa3e4b34416e6c9\","
                                  "\"saved_filename\":\"교인 명부.txt\"}");
  EXPECT_EQ(ReadFile(stored), "abc");
}

// A data: prefix is dropped up to its comma and white space around the rest is trimmed, the
// ideographic space U+3000 included. An empty rest is a valid empty document, not an error.
TEST_F(SaveTest, PayloadFormsThatDecodeTheSame) {
  struct Case {
    std::string base64, content;
  } cases[] = {
      {"YWJj", "abc"},
      {"data:text/plain;base64,YWJj", "abc"},
      {" \r\n YWJj \n", "abc"},
      {"data:x;base64,\tYWJj\u3000", "abc"},
      {"data:application/octet-stream;base64,", ""},
      {"", ""},
  };
  // Each case saves under its own name, f0.bin, f1.bin and so on, because a repeated name would be
  // numbered and the path read back would hold an earlier case's content.
  int i = 0;
  for (const auto& c : cases) {
    std::string name = "f" + std::to_string(i++) + ".bin";
    Reply r = Save("재정 서류", name, c.base64);
    ASSERT_TRUE(r.ok()) << c.base64 << ": " << r.error();
    EXPECT_EQ(r.value()["file_size"], c.content.size());
    EXPECT_EQ(ReadFile(root / "재정 서류" / name), c.content);
  }
  Reply empty = Save("재정 서류", "empty.bin", "");
  EXPECT_EQ(empty.value()["file_hash"], "bd60acb658c79e45");  // the hash of the 8-byte length alone
}

TEST_F(SaveTest, UndecodablePayloadsAreRefusedAfterTheFolderIsMadeAndWriteNoFile) {
  // Offsets count from the trimmed text after the comma: " YW\nJj" becomes "YW\nJj", whose
  // newline, symbol 10, sits at offset 2. In "YWJ=" the J has value 9, whose two lowest bits are
  // not zero although the padding leaves them unused, so it is refused as a last symbol. The last
  // case shows that the URL alphabet with - and _ is not taken.
  struct Case {
    std::string base64, want;
  } cases[] = {
      {"YWJ", "Invalid padding"},
      {"YWJ=", "Invalid last symbol 74, offset 2."},
      {"Y", "Invalid input length: 1"},
      {"data:text/plain;base64, YW\nJj", "Invalid symbol 10, offset 2."},
      {"YWJj YWJj", "Invalid symbol 32, offset 4."},
      {"YWJj-_8=", "Invalid symbol 45, offset 4."},
  };
  for (const auto& c : cases) {
    Reply r = Save("회의록", "a.pdf", c.base64);
    ASSERT_FALSE(r.ok()) << c.base64;
    EXPECT_EQ(r.error(), c.want) << c.base64;
  }
  // The category folder is made before the payload is decoded, so a refused payload still leaves
  // the folder, but empty.
  EXPECT_TRUE(fs::is_directory(root / "회의록"));
  EXPECT_TRUE(FilesIn(root / "회의록").empty());
}

// Slashes and backslashes become underscores, so "../../x.pdf" turns into the plain name
// ".._.._x.pdf" inside the category. Names made only of dots and spaces are refused, as are names
// with a colon or a NUL.
TEST_F(SaveTest, FileNameRules) {
  // The NUL case passes its length of 6, since a string built from the bare literal would stop at
  // the NUL and test the valid name "a".
  struct Case {
    std::string filename, stored;  // stored "" = refused
  } cases[] = {
      {"a/b\\c.pdf", "a_b_c.pdf"},
      {"../../x.pdf", ".._.._x.pdf"},
      {" 공백 .pdf", " 공백 .pdf"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"...", ""},
      {".. ", ""},
      {" ", ""},
      {"C:x.pdf", ""},
      {"a.pdf:stream", ""},
      {std::string("a\0.pdf", 6), ""},
  };
  for (const auto& c : cases) {
    Reply r = Save("회의록", c.filename);
    if (c.stored.empty()) {
      ASSERT_FALSE(r.ok()) << c.filename;
      EXPECT_EQ(r.error(), kBadFileName) << c.filename;
    } else {
      ASSERT_TRUE(r.ok()) << c.filename << ": " << r.error();
      EXPECT_EQ(r.value()["saved_filename"], c.stored);
      EXPECT_EQ(ReadFile(root / "회의록" / c.stored), "abc");
    }
  }
  // The whole folder is compared, which also shows that refused names left no entry and that outer
  // spaces were kept.
  EXPECT_EQ(FilesIn(root / "회의록"), (std::set<std::string>{"a_b_c.pdf", ".._.._x.pdf", " 공백 .pdf"}));
}

// A taken name is never overwritten: anything of that name (file, folder,
// even a dangling link) makes the save number its name.
TEST_F(SaveTest, TakenNamesAreNumberedBeforeTheExtension) {
  fs::path cat = root / "회의록";
  fs::create_directories(cat / "folder.pdf");
  // With "report (1).pdf" already there, a save of report.pdf has to step past 1 and take 2.
  for (const char* name : {"report.pdf", "report (1).pdf", "archive.tar.gz", ".env", "README", "name."})
    WriteFile(cat / name, "old");
  // The link's target does not exist, so a check that follows links would call the name free and a
  // write through it would create planted-target.
  fs::create_symlink(base / "planted-target", cat / "link.pdf");
  // The number goes before the last dot, as in "archive.tar (1).gz", unless that dot starts the
  // name: ".env" becomes ".env (1)". A number already in the name is plain text, so "report
  // (1).pdf" gets a second one.
  struct Case {
    std::string filename, stored, type;
  } cases[] = {
      {"report.pdf", "report (2).pdf", "pdf"},
      {"report (1).pdf", "report (1) (1).pdf", "pdf"},
      {"archive.tar.gz", "archive.tar (1).gz", "gz"},
      {".env", ".env (1)", ""},
      {"README", "README (1)", ""},
      {"name.", "name (1).", ""},
      {"folder.pdf", "folder (1).pdf", "pdf"},
      {"link.pdf", "link (1).pdf", "pdf"},
      {"Report.PDF", "Report.PDF", "PDF"},  // names differ by letter case on Linux
  };
  for (const auto& c : cases) {
    Reply r = Save("회의록", c.filename);
    ASSERT_TRUE(r.ok()) << c.filename << ": " << r.error();
    EXPECT_EQ(r.value()["saved_filename"], c.stored);
    EXPECT_EQ(r.value()["file_type"], c.type);
    EXPECT_EQ(r.value()["local_path"], Json((cat / c.stored).string()));
    EXPECT_EQ(ReadFile(cat / c.stored), "abc");
  }
  EXPECT_EQ(ReadFile(cat / "report.pdf"), "old");
  EXPECT_FALSE(fs::exists(base / "planted-target"));
}

TEST_F(SaveTest, TwentyParallelSavesOfOneNameEachGetTheirOwnFile) {
  constexpr int kSaves = 20;
  // The folders are made up front so that the threads compete only for the file name.
  ASSERT_TRUE(Call("ensure_document_folders").ok());
  // The slots exist before the threads start and each thread writes only its own, so no lock is
  // needed.
  std::vector<Reply> replies(kSaves, Reply::Err("not run"));
  std::latch start(kSaves);
  std::vector<std::thread> threads;
  for (int i = 0; i < kSaves; ++i) {
    threads.emplace_back([&, i] {
      Json args = {{"base64Data", Base64("content " + std::to_string(i))}, {"category", "회의록"}, {"filename", "x.pdf"}};
      // The latch holds each thread until all twenty have arrived, which makes the saves overlap.
      start.arrive_and_wait();
      replies[i] = save_document(args, *core);
    });
  }
  for (auto& t : threads) t.join();

  std::set<std::string> names;
  for (int i = 0; i < kSaves; ++i) {
    ASSERT_TRUE(replies[i].ok()) << replies[i].error();
    std::string path = replies[i].value()["local_path"].get<std::string>();
    names.insert(replies[i].value()["saved_filename"].get<std::string>());
    // The content carries the thread's index, so this shows that each answer names the file
    // holding that call's own bytes.
    EXPECT_EQ(ReadFile(path), "content " + std::to_string(i));
  }
  // Twenty saves must give x.pdf and x (1).pdf to x (19).pdf, with no gap and no name given twice.
  std::set<std::string> want = {"x.pdf"};
  for (int n = 1; n < kSaves; ++n) want.insert("x (" + std::to_string(n) + ").pdf");
  EXPECT_EQ(names, want);
  EXPECT_EQ(FilesIn(root / "회의록"), want);
}

TEST_F(SaveTest, ContentOfExactlyOneHundredMebibytesIsTheLimit) {
  std::string content(104857600, 'r');
  content[12345] = 'x';
  Reply ok = Save("재정 서류", "limit.bin", Base64(content));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok.value()["file_size"], 104857600u);
  EXPECT_EQ(fs::file_size(root / "재정 서류" / "limit.bin"), 104857600u);

  content.push_back('1');
  Reply over = Save("재정 서류", "over.bin", "data:application/octet-stream;base64," + Base64(content));
  ASSERT_FALSE(over.ok());
  // The size in the message is cut to whole mebibytes: 104857601 bytes still read as 100MB, the
  // same figure as the limit.
  EXPECT_EQ(over.error(), "파일 크기 초과: 100MB (최대 100MB)");
  EXPECT_FALSE(fs::exists(root / "재정 서류" / "over.bin"));
}

TEST_F(SaveTest, AFailedWriteRemovesItsPartialFile) {
  // The folder is made before the limit applies, so only the file's own write can run into it.
  ASSERT_TRUE(Call("create_category_folder", {{"category", "회의록"}}).ok());
  Reply r = Reply::Err("not run");
  {
    // The decoded 65536 bytes pass the 4096-byte limit, so the write fails with part of the file
    // possibly on disk. The inner block ends the limit's scope before the checks run.
    FileSizeLimit limit(4096);
    r = Save("회의록", "big.pdf", Base64(std::string(65536, 'b')));
  }
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "File too large (os error 27)");
  EXPECT_TRUE(FilesIn(root / "회의록").empty());
}

TEST_F(SaveTest, ACategoryLinkLeadingOutOfTheRootIsRefused) {
  fs::create_directories(root / "회의록");
  fs::create_directories(base / "elsewhere");
  // Both categories are links, and what decides is where they lead: out of the root is refused,
  // while a link to another category inside it works.
  fs::create_directory_symlink(base / "elsewhere", root / "바깥");
  fs::create_directory_symlink(root / "회의록", root / "별칭");

  Reply out = Save("바깥", "a.pdf");
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error(), "문서 폴더 밖의 경로는 사용할 수 없습니다");
  EXPECT_TRUE(fs::is_empty(base / "elsewhere"));

  Reply in = Save("별칭", "a.pdf");
  ASSERT_TRUE(in.ok()) << in.error();
  EXPECT_EQ(ReadFile(root / "회의록" / "a.pdf"), "abc");
}

}  // namespace
}  // namespace rasu
