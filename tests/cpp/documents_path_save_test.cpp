// save_document's sourcePath form: a file the user picked in the native open
// dialog is copied in natively with both hashes; anything else is refused
// and the source is never changed.

#include <random>

#include "commands/upload_staging.h"
#include "documents_fixture.h"

namespace rasu {
namespace {

using namespace testing_documents;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

class PathSaveTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    outside = base / "outside";
    fs::create_directories(outside);
  }
  fs::path Source(const std::string& name, std::string_view content) {
    WriteFile(outside / name, content);
    return outside / name;
  }
  void Pick(const fs::path& p) { core->permissions().AllowPickedPath(p.string(), false); }
  Reply Save(const fs::path& p, const std::string& category, const char* filename = nullptr) {
    Json args = {{"sourcePath", p.string()}, {"category", category}};
    if (filename) args["filename"] = filename;
    return Call("save_document", std::move(args));
  }
  fs::path outside;
};

TEST_F(PathSaveTest, APickedFileIsCopiedWithBothHashesAndNumberedOnAClash) {
  std::string content = RandomBytes(3 * 1024 * 1024 + 5, 7);
  fs::path src = Source("회의록.pdf", content);
  Pick(src);

  // The same content through the base64 form answers the same content hash.
  Reply reference = Call("save_document", {{"base64Data", Base64(content)}, {"category", "참고"}, {"filename", "x.pdf"}});
  ASSERT_TRUE(reference.ok()) << reference.error();

  Reply first = Save(src, "회의록");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value()["document"]["local_path"], (root / "회의록" / "회의록.pdf").string());
  EXPECT_EQ(first.value()["document"]["file_size"], content.size());
  EXPECT_EQ(first.value()["document"]["file_type"], "pdf");
  EXPECT_EQ(first.value()["document"]["file_hash"], reference.value()["file_hash"]);
  EXPECT_EQ(first.value()["document"]["saved_filename"], "회의록.pdf");
  EXPECT_EQ(first.value()["sha256"], Sha256Hex(content));
  // The SavedDocument holds exactly its keys in their order; the SHA-256 travels beside it.
  std::vector<std::string> keys;
  for (auto& [k, v] : first.value()["document"].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"local_path", "file_size", "file_type", "file_hash", "saved_filename"}));
  EXPECT_EQ(first.value().size(), 2u);
  EXPECT_EQ(ReadFile(root / "회의록" / "회의록.pdf"), content);

  Reply second = Save(src, "회의록");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value()["document"]["saved_filename"], "회의록 (1).pdf");
  Reply named = Save(src, "회의록", "다른/이름.pdf");
  ASSERT_TRUE(named.ok()) << named.error();
  EXPECT_EQ(named.value()["document"]["saved_filename"], "다른_이름.pdf");
  EXPECT_EQ(ReadFile(root / "회의록" / "다른_이름.pdf"), content);
  EXPECT_EQ(ReadFile(src), content);  // only read

  // A file inside a picked folder is picked too; an empty file copies.
  fs::create_directories(outside / "folder");
  WriteFile(outside / "folder" / "empty.txt", "");
  core->permissions().AllowPickedPath((outside / "folder").string(), true);
  Reply empty = Save(outside / "folder" / "empty.txt", "기타");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty.value()["document"]["file_size"], 0);
  EXPECT_EQ(empty.value()["sha256"], Sha256Hex(""));
}

TEST_F(PathSaveTest, RefusalsLeaveTheSourceAndTheStoreUnchanged) {
  std::string content = "picked content";
  fs::path picked = Source("picked.txt", content);
  Pick(picked);
  fs::path unpicked = Source("unpicked.txt", content);
  fs::path link = outside / "link.txt";
  fs::create_symlink(picked, link);
  Pick(link);  // a picked link makes its target picked, never the link usable
  fs::path big = Source("big.bin", "");
  fs::resize_file(big, 100 * staging::kMiB + 1);
  Pick(big);
  fs::path fifo = outside / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Pick(fifo);

  struct Case {
    fs::path path;
    std::string error;
  } cases[] = {
      {unpicked, "파일 선택 창에서 고른 파일만 저장할 수 있습니다"},
      {outside / "missing.txt", "파일 선택 창에서 고른 파일만 저장할 수 있습니다"},
      {"relative.txt", "파일 선택 창에서 고른 파일만 저장할 수 있습니다"},
      {link, "링크 파일은 저장할 수 없습니다"},
      {big, "파일 크기 초과: 100MB (최대 100MB)"},
      {fifo, "일반 파일만 저장할 수 있습니다"},
  };
  for (const Case& c : cases) {
    Reply r = Save(c.path, "기타");
    EXPECT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  EXPECT_EQ(ReadFile(picked), content);
  EXPECT_EQ(fs::file_size(big), 100 * staging::kMiB + 1);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(root / "기타") && !fs::is_empty(root / "기타"));

  // A bad category or name is refused before anything is written.
  EXPECT_FALSE(Save(picked, "../밖").ok());
  EXPECT_FALSE(Save(picked, "기타", "..").ok());
  EXPECT_FALSE(fs::exists(root / "기타") && !fs::is_empty(root / "기타"));
}

}  // namespace
}  // namespace rasu
