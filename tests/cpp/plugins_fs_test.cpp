// The fs plugin through Core::Invoke: binary data as base64 both ways, the
// scope, OS error texts, and the operations the data service relies on.
#include <sodium.h>
#include <unistd.h>

#include <cerrno>

#include "common/base64.h"
#include "platform/os_error.h"
#include "plugins_fixture.h"

namespace rasu {
namespace {

using plugins_testing::PluginsTest;
using plugins_testing::ReadFile;
using plugins_testing::WriteFile;
namespace fs = std::filesystem;

// Reference encoding, made in one piece.
std::string OneShotBase64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length includes the terminating NUL that libsodium writes: 3 bytes need 5
  // characters of room, 4 of them text. The NUL is cut off here.
  out.resize(out.size() - 1);
  return out;
}

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // The second term keeps the pattern from repeating every 256 bytes: position 0 gives 0, position
  // 256 gives 1792 + 1, which is 1 after the mask. A swapped or repeated block therefore shows up.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST(Base64WriterTest, PiecesOfAnySizeEncodeLikeOneShot) {
  const std::string bytes = Pattern(1000);
  // Base64 works on groups of 3 bytes, and most of these sizes are no multiple of 3, so the writer
  // has to carry leftover bytes from one Append to the next. With 999 the groups come out even and
  // the single last byte arrives alone.
  for (std::size_t piece : {1u, 2u, 4u, 5u, 7u, 999u}) {
    Base64Writer w;
    for (std::size_t i = 0; i < bytes.size(); i += piece) {
      std::size_t n = std::min(piece, bytes.size() - i);
      w.Append(reinterpret_cast<const unsigned char*>(bytes.data() + i), n);
    }
    EXPECT_EQ(w.Finish(), OneShotBase64(bytes)) << "piece " << piece;
  }
}

using FsTest = PluginsTest;

TEST_F(FsTest, BinaryFilesRoundTripAsBase64) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // The lengths 0, 1, 2 and 3 cover the empty file and every form of padding: "==", "=" and none.
  // The one-byte string needs its explicit length, because the NUL would otherwise end it.
  for (const std::string& bytes : {std::string(), std::string("\0", 1), std::string("ab"), std::string("abc"), every_byte}) {
    const std::string path = (app_config_ / "blob.bin").string();
    Reply w = Call("plugin:fs|write_file", {{"path", path}, {"data", OneShotBase64(bytes)}});
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(ReadFile(path), bytes);
    Reply r = Call("plugin:fs|read_file", {{"path", path}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), OneShotBase64(bytes));
  }
}

TEST_F(FsTest, HundredMebibyteFileReadsWhole) {
  const fs::path path = docs_ / "big.bin";
  const std::string bytes = Pattern(100u << 20);  // not a multiple of 3: ends in padding
  WriteFile(path, bytes);
  Reply r = Call("plugin:fs|read_file", {{"path", path.string()}});
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(r.value().is_string());
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of about 140 million
  // characters; get_ref avoids another copy.
  EXPECT_TRUE(r.value().get_ref<const std::string&>() == OneShotBase64(bytes));
}

TEST_F(FsTest, InvalidBase64LeavesTheFileAsItWas) {
  const fs::path path = app_config_ / "keep.txt";
  WriteFile(path, "keep");
  Reply w = Call("plugin:fs|write_file", {{"path", path.string()}, {"data", "not base64!"}});
  ASSERT_FALSE(w.ok());
  // Symbol 32 is the blank after "not", at offset 3 counted from zero. The data must be decoded
  // before the file is opened for writing, or the old content would already be cut off when the
  // error appears.
  EXPECT_EQ(w.error(), "Invalid symbol 32, offset 3.");
  EXPECT_EQ(ReadFile(path), "keep");
}

TEST_F(FsTest, AppendAddsToTheEnd) {
  const fs::path path = app_config_ / "log.txt";
  WriteFile(path, "a");
  ASSERT_TRUE(Call("plugin:fs|write_file", {{"path", path.string()}, {"data", OneShotBase64("b")}, {"options", {{"append", true}}}}).ok());
  EXPECT_EQ(ReadFile(path), "ab");
}

TEST_F(FsTest, RenameMovesAndMissingFilesGiveTheOsText) {
  const fs::path from = docs_ / "a.pdf";
  const fs::path to = docs_ / "회의록" / "a.pdf";
  WriteFile(from, "pdf");
  // The target folder has to be made first, because a rename does not create it.
  ASSERT_TRUE(Call("plugin:fs|mkdir", {{"path", to.parent_path().string()}, {"options", {{"recursive", true}}}}).ok());
  Reply r = Call("plugin:fs|rename", {{"oldPath", from.string()}, {"newPath", to.string()}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(ReadFile(to), "pdf");

  const std::string missing = OsErrorText(ENOENT);
  // The wording and number are pinned once as a literal; the calls below compare with the same
  // helper text.
  EXPECT_EQ(missing, "No such file or directory (os error 2)");
  EXPECT_EQ(Call("plugin:fs|rename", {{"oldPath", from.string()}, {"newPath", to.string()}}).error(), missing);
  EXPECT_EQ(Call("plugin:fs|read_file", {{"path", from.string()}}).error(), missing);
  // For exists, a missing file is an answer and not an error.
  EXPECT_EQ(Call("plugin:fs|exists", {{"path", from.string()}}).value(), false);
  EXPECT_EQ(Call("plugin:fs|exists", {{"path", to.string()}}).value(), true);
}

TEST_F(FsTest, ReadDirListsEntriesByNameWithTheirKind) {
  // The entries are created out of name order, and the array comparison below is sensitive to
  // order, so the listing itself has to sort. The link points to a file but reports only
  // isSymlink: the kind is that of the entry, not of its target.
  WriteFile(app_config_ / "b.db", "");
  fs::create_directory(app_config_ / "a-folder");
  fs::create_symlink(app_config_ / "b.db", app_config_ / "c-link");
  Reply r = Call("plugin:fs|read_dir", {{"path", app_config_.string()}});
  ASSERT_TRUE(r.ok()) << r.error();
  Json want = Json::array({
      {{"name", "a-folder"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}},
      {{"name", "b.db"}, {"isDirectory", false}, {"isFile", true}, {"isSymlink", false}},
      {{"name", "c-link"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}},
  });
  EXPECT_EQ(r.value(), want);
}

TEST_F(FsTest, PathsWithNulOrOutsideTheScopeAreRefusedBeforeAnyWork) {
  const std::string nul = (app_config_ / "a").string() + std::string("\0b", 2);
  const fs::path outside = outside_ / "secret.txt";
  WriteFile(outside, "secret");
  // A rename is tried with the bad path on either side, since both ends need the check. The ".."
  // case climbs three levels, from the configuration folder over .config and home to the root, and
  // then down into outside.
  struct Case {
    std::string cmd;
    Json args;
  } cases[] = {
      {"plugin:fs|read_file", {{"path", nul}}},
      {"plugin:fs|write_file", {{"path", nul}, {"data", ""}}},
      {"plugin:fs|exists", {{"path", nul}}},
      {"plugin:fs|rename", {{"oldPath", (app_config_ / "x").string()}, {"newPath", nul}}},
      {"plugin:fs|read_file", {{"path", outside.string()}}},
      {"plugin:fs|read_file", {{"path", (app_config_ / ".." / ".." / ".." / "outside" / "secret.txt").string()}}},
      {"plugin:fs|write_file", {{"path", outside.string()}, {"data", ""}}},
      {"plugin:fs|remove", {{"path", outside.string()}}},
      {"plugin:fs|rename", {{"oldPath", outside.string()}, {"newPath", (app_config_ / "stolen").string()}}},
      {"plugin:fs|read_file", {{"path", "relative.txt"}}},
  };
  for (const auto& c : cases) {
    Reply r = Call(c.cmd, c.args);
    ASSERT_FALSE(r.ok()) << c.cmd << " " << c.args.dump();
    EXPECT_TRUE(r.error().find("NUL") != std::string::npos || r.error().find("forbidden path") != std::string::npos)
        << r.error();
  }
  // An error reply alone does not prove that nothing happened, so the disk is checked too: the
  // write did not empty the file, and neither the remove nor the rename took it away.
  EXPECT_EQ(ReadFile(outside), "secret");
  EXPECT_FALSE(fs::exists(app_config_ / "stolen"));
}

TEST_F(FsTest, RemovingALinkNeverRemovesItsTarget) {
  const fs::path target = app_config_ / "rasu.db";
  WriteFile(target, "db");
  fs::create_symlink(target, app_config_ / "link.db");
  Reply r = Call("plugin:fs|remove", {{"path", (app_config_ / "link.db").string()}});
  // The call is refused even though the link and its target both lie in the configuration folder.
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(ReadFile(target), "db");
}

TEST_F(FsTest, RemoveNeedsRecursiveForAFolderWithContent) {
  fs::create_directories(app_config_ / "backups" / "old");
  WriteFile(app_config_ / "backups" / "old" / "x.db", "x");
  // Without options the folder is not emptied first, and the system's own error comes back.
  Reply flat = Call("plugin:fs|remove", {{"path", (app_config_ / "backups").string()}});
  EXPECT_EQ(flat.error(), OsErrorText(ENOTEMPTY));
  Reply deep = Call("plugin:fs|remove", {{"path", (app_config_ / "backups").string()}, {"options", {{"recursive", true}}}});
  ASSERT_TRUE(deep.ok()) << deep.error();
  EXPECT_FALSE(fs::exists(app_config_ / "backups"));
}

TEST_F(FsTest, MkdirCreatesMissingFoldersAndReportsWhatIsInTheWay) {
  auto mkdir = [&](const fs::path& p, bool recursive) {
    return Call("plugin:fs|mkdir", {{"path", p.string()}, {"options", {{"recursive", recursive}}}});
  };
  ASSERT_TRUE(mkdir(docs_ / "재정 서류" / "2025", true).ok());
  EXPECT_TRUE(fs::is_directory(docs_ / "재정 서류" / "2025"));
  // With recursive, a folder that already exists counts as success; without it the same call
  // reports EEXIST.
  EXPECT_TRUE(mkdir(docs_ / "재정 서류", true).ok());
  EXPECT_EQ(mkdir(docs_ / "재정 서류", false).error(), OsErrorText(EEXIST));
  WriteFile(docs_ / "file", "");
  // A file in the middle of the path gives ENOTDIR, a file at its end gives EEXIST, and recursive
  // hides neither.
  EXPECT_EQ(mkdir(docs_ / "file" / "sub", true).error(), OsErrorText(ENOTDIR));
  EXPECT_EQ(mkdir(docs_ / "file", true).error(), OsErrorText(EEXIST));
}

TEST_F(FsTest, HandlesWriteThenCloseThroughResources) {
  const std::string path = (app_config_ / "session.json.tmp").string();
  // The old text has 26 bytes and the new one 7, so a missing truncate would leave a visible tail.
  WriteFile(path, "old content that is longer");
  Reply rid = Call("plugin:fs|open", {{"path", path}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}});
  ASSERT_TRUE(rid.ok()) << rid.error();
  Reply n = Call("plugin:fs|write", {{"rid", rid.value()}, {"data", OneShotBase64("{\"v\":1}")}});
  ASSERT_TRUE(n.ok()) << n.error();
  // The count is in decoded bytes, not in characters of the base64 text.
  EXPECT_EQ(n.value(), 7);
  ASSERT_TRUE(Call("plugin:resources|close", {{"rid", rid.value()}}).ok());
  EXPECT_EQ(ReadFile(path), "{\"v\":1}");
  // After the close the rid is dead for writing and for a second close alike.
  EXPECT_FALSE(Call("plugin:fs|write", {{"rid", rid.value()}, {"data", ""}}).ok());
  EXPECT_FALSE(Call("plugin:resources|close", {{"rid", rid.value()}}).ok());
}

TEST_F(FsTest, TextReadsDropTheBomAndReplaceInvalidBytes) {
  const fs::path path = app_config_ / "response.json";
  // The first three bytes are the UTF-8 byte order mark and disappear. ED 95 9C is one valid
  // character and stays, while the lone FF becomes U+FFFD, written EF BF BD below.
  WriteFile(path, "\xEF\xBB\xBF{\"a\":\"\xED\x95\x9C\xFF\"}");
  Reply r = Call("plugin:fs|read_text_file", {{"path", path.string()}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "{\"a\":\"\xED\x95\x9C\xEF\xBF\xBD\"}");
}

TEST_F(FsTest, BaseDirResolvesRelativePaths) {
  WriteFile(app_config_ / "x.txt", "x");
  // The relative name leads to the file just written in the configuration folder. Without baseDir
  // a relative path is refused, as relative.txt shows in the scope test.
  Reply r = Call("plugin:fs|read_file", {{"path", "x.txt"}, {"options", {{"baseDir", 13}}}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), OneShotBase64("x"));
}

}  // namespace
}  // namespace rasu

namespace rasu {
namespace {

using FsNamesTest = plugins_testing::PluginsTest;

// The fs plugin and the document scan repair a name that is not UTF-8 the
// same way, so the page sees one name for one file.
TEST_F(FsNamesTest, TheFsPluginAndTheDocumentScanNameOneFileAlike) {
  std::filesystem::create_directories(docs_ / "회의록");
  // E2 82 is the start of a three-byte character whose last byte is missing; the pair becomes one
  // U+FFFD, not two. The literal is split because "b" is a hex digit and would be read as part of
  // the escape.
  plugins_testing::WriteFile(docs_ / "회의록" / "a\xE2\x82" "b.txt", "x");
  Reply listed = Call("plugin:fs|read_dir", {{"path", (docs_ / "회의록").string()}});
  // The scan takes the category name and the plugin a full path, but both look at the same folder,
  // which holds just this file.
  Reply scanned = Call("scan_folder_files", {{"category", "회의록"}});
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_TRUE(scanned.ok()) << scanned.error();
  EXPECT_EQ(listed.value()[0]["name"], "a\uFFFDb.txt");
  EXPECT_EQ(scanned.value()[0]["name"], "a\uFFFDb.txt");
}

}  // namespace
}  // namespace rasu
