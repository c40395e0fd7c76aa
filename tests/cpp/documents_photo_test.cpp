// upload_local_photo: the name filters, the refusals that leave no trace,
// replacement of an existing photo, the size limit and failed writes; its
// dropped-file form; and delete_local_photo, which removes nothing outside
// an album folder.
#include <set>

#include "documents_fixture.h"

namespace rasu {
namespace {

using namespace testing_documents;

// One message serves both names, so a caller cannot tell from it which of the two was refused.
constexpr char kBadNames[] = "잘못된 album_id 또는 filename";

class PhotoTest : public DocumentsTest {
 protected:
  // The default payload decodes to "abc" once the data URL prefix is cut off. Photos are stored as
  // photos/album/file below the configuration folder.
  Reply Upload(const std::string& album, const std::string& file, std::string base64 = "data:image/png;base64,YWJj") {
    return Call("upload_local_photo", {{"base64Data", std::move(base64)}, {"albumId", album}, {"filename", file}});
  }
  fs::path Photos() const { return config / "photos"; }
};

// Letters and digits of any script, "-" and "_" (and "." in file names) stay;
// everything else, path separators included, vanishes.
TEST_F(PhotoTest, NamesKeepOnlyLettersDigitsDashAndUnderscore) {
  // Dots are treated differently in the two names. Album "../../x" loses its dots and slashes and
  // becomes "x", while file "..\a.png" loses only the backslash and becomes "..a.png", a harmless
  // single name. The case of letters is kept.
  struct Case {
    std::string album, file, stored_album, stored_file;
  } cases[] = {
      {"청년부", "IMG 001.JPG", "청년부", "IMG001.JPG"},
      {"../../x", "..\\a.png", "x", "..a.png"},
      {"가을 수련회!", "사진(1).jpg", "가을수련회", "사진1.jpg"},
      {"my-album_2", "a-b_c.d.png", "my-album_2", "a-b_c.d.png"},
      {"Ⅻ²", "cafe\u0301.png", "Ⅻ²", "cafe.png"},  // letter number and digit kept, combining accent dropped
      {"क\u093e", "한글 사진.webp", "क\u093e", "한글사진.webp"},  // an alphabetic vowel sign is kept
      {"a\xff\xfe", "b\xc0\xaf.png", "a", "b.png"},              // invalid UTF-8 is dropped
  };
  for (const auto& c : cases) {
    Reply r = Upload(c.album, c.file);
    ASSERT_TRUE(r.ok()) << c.album << " " << c.file << ": " << r.error();
    fs::path stored = Photos() / c.stored_album / c.stored_file;
    EXPECT_EQ(r.value().dump(), Json(stored.string()).dump());
    EXPECT_EQ(ReadFile(stored), "abc");
  }
}

TEST_F(PhotoTest, RefusalsBeforeTheAlbumFolderLeaveNoTrace) {
  // The first rows have names with nothing left after filtering, or file names made only of dots.
  // The last four have broken base64. In "YWJ=" three symbols carry 18 bits for 2 bytes, so the
  // last two bits must be zero; J has the value 9, binary 001001, and is reported by its character
  // code 74. The newline is found at offset 2 because counting starts after the data URL prefix.
  struct Case {
    std::string album, file, base64, want;
  } cases[] = {
      {"!!!", "a.png", "YWJj", kBadNames},
      {"   ", "a.png", "YWJj", kBadNames},
      {"", "a.png", "YWJj", kBadNames},
      {"default", "..", "YWJj", kBadNames},
      {"default", ".", "YWJj", kBadNames},
      {"default", "...", "YWJj", kBadNames},
      {"default", "/!?", "YWJj", kBadNames},
      {"default", "", "YWJj", kBadNames},
      {"default", "a.png", "YWJ", "Invalid padding"},
      {"default", "a.png", "data:image/png;base64,YW\nJj", "Invalid symbol 10, offset 2."},
      {"default", "a.png", "YWJ=", "Invalid last symbol 74, offset 2."},
      {"default", "a.png", "YWJjZ", "Invalid input length: 5"},
  };
  for (const auto& c : cases) {
    Reply r = Upload(c.album, c.file, c.base64);
    ASSERT_FALSE(r.ok()) << c.album << " " << c.file;
    EXPECT_EQ(r.error(), c.want) << c.album << " " << c.file << " " << c.base64;
  }
  // Even the configuration folder is absent, so names and payload are both checked before any
  // folder is made.
  EXPECT_FALSE(fs::exists(config));
}

TEST_F(PhotoTest, WithoutAConfigurationFolderTheAnswerIsUnknownPath) {
  Reply r = CallWithoutFolders("upload_local_photo", {{"base64Data", "YWJj"}, {"albumId", "a"}, {"filename", "b.png"}});
  ASSERT_FALSE(r.ok());
  // Photos depend on the configuration folder, so this text differs from the document commands'
  // message about the home folder.
  EXPECT_EQ(r.error(), "unknown path");
}

TEST_F(PhotoTest, ASecondUploadOfOneNameReplacesTheFirst) {
  Reply first = Upload("default", "p.png", "data:image/png;base64," + Base64("first photo"));
  // Sent without the data URL prefix, which is optional.
  Reply second = Upload("default", "p.png", Base64("second"));
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(first.value(), second.value());
  EXPECT_EQ(ReadFile(Photos() / "default" / "p.png"), "second");
  std::set<std::string> entries;
  for (const auto& e : fs::directory_iterator(Photos() / "default")) entries.insert(e.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"p.png"}));  // no temporary file left
}

// The upload replaces a link planted at the target and never writes through it.
TEST_F(PhotoTest, APlantedLinkIsReplacedNotFollowed) {
  fs::create_directories(Photos() / "default");
  WriteFile(base / "victim.txt", "victim");
  // Opening the target for writing would follow this link and overwrite victim.txt.
  fs::create_symlink(base / "victim.txt", Photos() / "default" / "p.png");
  Reply r = Upload("default", "p.png");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(ReadFile(base / "victim.txt"), "victim");
  EXPECT_FALSE(fs::is_symlink(Photos() / "default" / "p.png"));
  EXPECT_EQ(ReadFile(Photos() / "default" / "p.png"), "abc");
}

TEST_F(PhotoTest, AFailedWriteKeepsThePhotoStoredBefore) {
  ASSERT_TRUE(Upload("default", "p.png", Base64("old photo")).ok());
  // Declared outside the block so that the reply outlives the limit. Its placeholder text can
  // never match the expected error.
  Reply r = Reply::Err("not run");
  {
    // The old photo is stored before the limit applies, and the limit ends with this block, before
    // the checks run. The 65536 bytes pass 4096 partway, so the write fails with error 27, EFBIG;
    // the signal that would otherwise end the process is ignored meanwhile.
    FileSizeLimit limit(4096);
    r = Upload("default", "p.png", Base64(std::string(65536, 'n')));
  }
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "File too large (os error 27)");
  EXPECT_EQ(ReadFile(Photos() / "default" / "p.png"), "old photo");
  // One entry means that the partly written data was cleaned up too.
  EXPECT_EQ(std::distance(fs::directory_iterator(Photos() / "default"), fs::directory_iterator()), 1);
}

TEST_F(PhotoTest, ContentOfExactlyFiftyMebibytesIsTheLimit) {
  // 50 * 1024 * 1024 = 52428800 bytes. The limit applies to the decoded content, not to the base64
  // text, which is a third longer.
  std::string content(52428800, 'p');
  content[7] = 'q';
  Reply ok = Upload("big", "limit.jpg", Base64(content));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(fs::file_size(Photos() / "big" / "limit.jpg"), 52428800u);
  EXPECT_EQ(ReadFile(Photos() / "big" / "limit.jpg"), content);

  content.push_back('1');
  Reply over = Upload("other", "over.jpg", "data:image/jpeg;base64," + Base64(content));
  ASSERT_FALSE(over.ok());
  // One byte too many still shows as 50MB, because the size is given in whole mebibytes. The size
  // is checked before the album folder is made.
  EXPECT_EQ(over.error(), "파일 크기 초과: 50MB (최대 50MB)");
  EXPECT_FALSE(fs::exists(Photos() / "other"));
}

class DroppedPhotoTest : public PhotoTest {
 protected:
  void SetUp() override {
    PhotoTest::SetUp();
    outside = base / "desktop";
    fs::create_directories(outside);
  }
  // Writes the file and registers its path as picked, which the sourcePath form requires.
  fs::path Dropped(const std::string& name, std::string_view content) {
    WriteFile(outside / name, content);
    core->permissions().AllowPickedPath((outside / name).string(), false);
    return outside / name;
  }
  Reply UploadPath(const fs::path& p, const std::string& file = "p.jpg") {
    return Call("upload_local_photo", {{"sourcePath", p.string()}, {"albumId", "album"}, {"filename", file}});
  }
  fs::path outside;
};

TEST_F(DroppedPhotoTest, ADroppedFileIsCopiedUnderTheGivenNameAndLeftAsItWas) {
  // The odd length leaves a short last piece for a copy in blocks, and the byte 0xff, never valid
  // in UTF-8, shows that the content is handled as raw bytes.
  std::string content(3 * 1024 * 1024 + 11, 'j');
  content[5] = '\xff';
  fs::path src = Dropped("휴가 사진.jpg", content);
  Reply r = UploadPath(src, "abc-1.jpg");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().dump(), Json((Photos() / "album" / "abc-1.jpg").string()).dump());
  EXPECT_EQ(ReadFile(Photos() / "album" / "abc-1.jpg"), content);
  EXPECT_EQ(ReadFile(src), content);
  std::set<std::string> entries;
  for (const auto& e : fs::directory_iterator(Photos() / "album")) entries.insert(e.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"abc-1.jpg"}));
}

TEST_F(DroppedPhotoTest, RefusalsLeaveNoPhoto) {
  fs::path picked = Dropped("ok.png", "png");
  WriteFile(outside / "unpicked.png", "png");
  fs::path link = outside / "link.png";
  fs::create_symlink(picked, link);
  // Both the link and its target are picked, so the refusal can only come from the path being a
  // link.
  core->permissions().AllowPickedPath(link.string(), false);
  fs::path big = Dropped("big.jpg", "");
  // Growing the file this way sets its size to one byte over the limit without writing 50 MiB of
  // data.
  fs::resize_file(big, 50 * 1024 * 1024 + 1);
  fs::path fifo = outside / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The pipe is picked as well, so it is refused for its type. Opening it as a normal file could
  // wait forever for a writer.
  core->permissions().AllowPickedPath(fifo.string(), false);
  struct Case {
    fs::path path;
    std::string error;
  } cases[] = {
      {outside / "unpicked.png", "끌어다 놓거나 선택 창에서 고른 파일만 올릴 수 있습니다"},
      {"relative.png", "끌어다 놓거나 선택 창에서 고른 파일만 올릴 수 있습니다"},
      {link, "링크 파일은 올릴 수 없습니다"},
      {big, "파일 크기 초과: 50MB (최대 50MB)"},
      {fifo, "일반 파일만 올릴 수 있습니다"},
  };
  for (const Case& c : cases) {
    Reply r = UploadPath(c.path);
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  // Every refused call used the default name p.jpg, so this one check covers them all.
  EXPECT_FALSE(fs::exists(Photos() / "album" / "p.jpg"));
  // Exactly 50 MiB is still taken.
  fs::resize_file(big, 50 * 1024 * 1024);
  // The permission belongs to the path, so the resized file needs no second pick.
  EXPECT_TRUE(UploadPath(big).ok());
}

TEST_F(PhotoTest, DeleteRemovesOnlyAStoredPhotoInsideItsAlbum) {
  ASSERT_TRUE(Upload("album", "a.png").ok());
  ASSERT_TRUE(Upload("album", "b.png").ok());
  WriteFile(config / "rasu.db", "db");
  WriteFile(base / "outside.png", "keep");
  // Through this link "escape/outside.png" has the shape of an album and a photo, yet it resolves
  // to the file in `base`.
  fs::create_symlink(base, Photos() / "escape");
  auto Delete = [&](const std::string& path) { return Call("delete_local_photo", {{"path", path}}); };
  const std::string photos = Photos().string();
  // A path must name an entry directly inside an album folder. A missing photo or album there is
  // success, but "album/sub/b.png" is one level too deep and is refused even though it does not
  // exist. "album/../../rasu.db" climbs out to the database, and "album/.." is the photos folder
  // itself.
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {photos + "/album/a.png", true},
      {photos + "/album/a.png", true},  // gone already: nothing to do
      {photos + "/never/x.png", true},  // album folder never made
      {(config / "rasu.db").string(), false},
      {photos + "/album", false},
      {photos + "/album/../../rasu.db", false},
      {photos + "/album/sub/b.png", false},
      {photos + "/escape/outside.png", false},  // a link out of the photos folder
      {photos + "/album/..", false},
      {"relative/album/b.png", false},
  };
  for (const Case& c : cases) {
    Reply r = Delete(c.path);
    EXPECT_EQ(r.ok(), c.ok) << c.path << ": " << (r.ok() ? "" : r.error());
  }
  EXPECT_FALSE(fs::exists(Photos() / "album" / "a.png"));
  // b.png was stored but never validly named, so it shows that no refused path removed a
  // neighbour.
  EXPECT_EQ(ReadFile(Photos() / "album" / "b.png"), "abc");
  EXPECT_EQ(ReadFile(config / "rasu.db"), "db");
  EXPECT_EQ(ReadFile(base / "outside.png"), "keep");
}

}  // namespace
}  // namespace rasu
