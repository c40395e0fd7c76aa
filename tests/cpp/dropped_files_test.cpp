// Files dropped onto the window: which dropped file a page's File stands for
// (base name, size and time; ambiguity refused), what the host may record,
// the latest drop's files answered once, and the whole way from a recorded
// drop through dropped_files / dropped_file_path to save_document's native
// copy.
#include <sys/time.h>

#include "acl/dropped_files.h"
#include "platform/confined.h"
#include "documents_fixture.h"

namespace rasu {
namespace {

using namespace testing_documents;

TEST(MatchDroppedTest, OneFittingFileOnlyAnswersItsPath) {
  const std::int64_t t = 1'700'000'000'123;
  const std::vector<DroppedFileState> files = {
      {"/a/scan.pdf", 100, t},
      {"/b/scan.pdf", 100, t + 5000},  // same name and size, other time
      {"/a/note.txt", 7, t},
      {"/c/copy.bin", 50, t},
      {"/d/copy.bin", 50, t + 400},  // a second file fitting the same query
  };
  struct Case {
    DropQuery query;
    DropMatch match;
    const char* path;
  } cases[] = {
      {{"scan.pdf", 100, t}, DropMatch::kOne, "/a/scan.pdf"},
      {{"scan.pdf", 100, t - 1000}, DropMatch::kOne, "/a/scan.pdf"},  // within the slack
      {{"scan.pdf", 100, t - 123}, DropMatch::kOne, "/a/scan.pdf"},   // a time kept in whole seconds
      {{"scan.pdf", 100, t + 5000}, DropMatch::kOne, "/b/scan.pdf"},
      {{"scan.pdf", 100, t + 2500}, DropMatch::kNone, ""},  // between the two, near neither
      {{"scan.pdf", 101, t}, DropMatch::kNone, ""},         // size differs
      {{"Scan.pdf", 100, t}, DropMatch::kNone, ""},         // names compare byte for byte
      {{"a/scan.pdf", 100, t}, DropMatch::kNone, ""},       // a base name, never a path
      {{"", 0, t}, DropMatch::kNone, ""},
      {{"copy.bin", 50, t + 200}, DropMatch::kSeveral, ""},  // two fit: refused
      {{"copy.bin", 50, t - 900}, DropMatch::kOne, "/c/copy.bin"},
  };
  for (const Case& c : cases) {
    DropLookup got = MatchDropped(files, c.query);
    EXPECT_EQ(got.match, c.match) << c.query.name << " " << c.query.size << " " << c.query.modified_ms;
    EXPECT_EQ(got.path, c.path) << c.query.name;
  }
  // The same path recorded twice is one file, not an ambiguity.
  EXPECT_EQ(MatchDropped({{"/a/x", 1, t}, {"/a/x", 1, t}}, {"x", 1, t}).match, DropMatch::kOne);
}

class DroppedFilesTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    outside = base / "outside";
    fs::create_directories(outside);
  }
  static std::int64_t ModifiedMs(const fs::path& p) {
    struct stat st;
    ::stat(p.c_str(), &st);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  }
  Reply Lookup(const std::string& name, std::uint64_t size, std::int64_t modified) {
    return Call("dropped_file_path", {{"name", name}, {"size", size}, {"modified", modified}});
  }
  fs::path outside;
};

TEST_F(DroppedFilesTest, OnlyRegularFilesThatAreNoLinksAreRecorded) {
  WriteFile(outside / "real.pdf", "12345");
  fs::create_symlink(outside / "real.pdf", outside / "link.pdf");
  fs::create_directories(outside / "folder");
  ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0600), 0);
  DroppedFiles& dropped = core->dropped_files();
  EXPECT_FALSE(dropped.Record((outside / "link.pdf").string()));
  EXPECT_FALSE(dropped.Record((outside / "folder").string()));
  EXPECT_FALSE(dropped.Record((outside / "pipe").string()));
  EXPECT_FALSE(dropped.Record((outside / "missing.pdf").string()));
  EXPECT_FALSE(dropped.Record("real.pdf"));  // only absolute paths
  EXPECT_FALSE(dropped.Record(""));
  // Nothing of those became a picked path (a folder would open all below it).
  auto real = CanonicalPath((outside / "real.pdf").string());
  ASSERT_TRUE(real.ok());
  EXPECT_FALSE(core->permissions().IsPickedPath(real.value()));
  EXPECT_FALSE(core->permissions().IsPickedPath((outside / "folder" / "x").string()));

  EXPECT_TRUE(dropped.Record((outside / "real.pdf").string()));
  EXPECT_TRUE(core->permissions().IsPickedPath(real.value()));
  EXPECT_FALSE(core->permissions().IsPickedPath((outside / "other.pdf").string()));
}

TEST_F(DroppedFilesTest, ADroppedFileIsFoundAndCopiedNatively) {
  std::string content(3 * 1024 * 1024 + 3, 'x');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 + 7);
  const fs::path src = outside / "주보 스캔.pdf";
  WriteFile(src, content);
  const std::int64_t when = ModifiedMs(src);

  // Before the drop: not known, and save_document refuses the path.
  Reply before = Lookup("주보 스캔.pdf", content.size(), when);
  ASSERT_TRUE(before.ok()) << before.error();
  EXPECT_EQ(before.value(), (Json{{"match", "none"}, {"path", nullptr}}));
  Reply refused = Call("save_document", {{"sourcePath", src.string()}, {"category", "회의록"}});
  ASSERT_FALSE(refused.ok());

  ASSERT_TRUE(core->dropped_files().Record(src.string()));
  Reply found = Lookup("주보 스캔.pdf", content.size(), when);
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_EQ(found.value()["match"], "one");
  const std::string path = found.value()["path"];
  EXPECT_EQ(fs::path(path), fs::canonical(src));

  Reply saved = Call("save_document", {{"sourcePath", path}, {"category", "회의록"}, {"filename", "주보 스캔.pdf"}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value()["document"]["file_size"], content.size());
  EXPECT_EQ(saved.value()["sha256"], Sha256Hex(content));
  EXPECT_EQ(ReadFile(root / "회의록" / "주보 스캔.pdf"), content);

  // A second drop of an identical copy elsewhere makes the query ambiguous.
  fs::create_directories(outside / "b");
  const fs::path twin = outside / "b" / "주보 스캔.pdf";
  fs::copy_file(src, twin);
  struct timeval times[2] = {{when / 1000, (when % 1000) * 1000}, {when / 1000, (when % 1000) * 1000}};
  ASSERT_EQ(::utimes(twin.c_str(), times), 0);
  ASSERT_TRUE(core->dropped_files().Record(twin.string()));
  Reply both = Lookup("주보 스캔.pdf", content.size(), when);
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both.value(), (Json{{"match", "several"}, {"path", nullptr}}));

  // Changed since the drop: the size and time are read afresh.
  WriteFile(twin, "shorter");
  Reply changed = Lookup("주보 스캔.pdf", content.size(), when);
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(changed.value()["match"], "one");
  EXPECT_EQ(Lookup("주보 스캔.pdf", 7, ModifiedMs(twin)).value()["path"], fs::canonical(twin).string());

  // Replaced by a link to the first after the drop: the link is no
  // dropped file, so the first one alone fits again.
  fs::remove(twin);
  fs::create_symlink(src, twin);
  Reply relinked = Lookup("주보 스캔.pdf", content.size(), when);
  ASSERT_TRUE(relinked.ok());
  EXPECT_EQ(relinked.value(), (Json{{"match", "one"}, {"path", path}}));
}

TEST_F(DroppedFilesTest, TheLatestDropIsAnsweredOnceUntilTheNextDrag) {
  WriteFile(outside / "a.pdf", "aaa");
  WriteFile(outside / "b.txt", "bb");
  fs::create_directories(outside / "folder");
  fs::create_symlink(outside / "a.pdf", outside / "link.pdf");
  DroppedFiles& dropped = core->dropped_files();
  EXPECT_EQ(dropped.RecordDrop({(outside / "a.pdf").string(), (outside / "folder").string(),
                                (outside / "link.pdf").string(), (outside / "b.txt").string(),
                                (outside / "a.pdf").string()}),
            2u);
  Reply first = Call("dropped_files");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), (Json::array({{{"path", fs::canonical(outside / "a.pdf").string()}, {"name", "a.pdf"}, {"size", 3}},
                                          {{"path", fs::canonical(outside / "b.txt").string()}, {"name", "b.txt"}, {"size", 2}}})));
  EXPECT_EQ(Call("dropped_files").value(), Json::array());  // answered once

  // Each answered path is copied natively.
  Reply saved = Call("save_document", {{"sourcePath", first.value()[1]["path"]}, {"category", "기타"}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(ReadFile(root / "기타" / "b.txt"), "bb");

  // A drop not yet asked for is no longer the latest once another drag begins.
  dropped.RecordDrop({(outside / "a.pdf").string()});
  dropped.BeginDrag();
  EXPECT_EQ(Call("dropped_files").value(), Json::array());
  // A file removed since its drop is left out.
  dropped.RecordDrop({(outside / "a.pdf").string(), (outside / "b.txt").string()});
  fs::remove(outside / "b.txt");
  Reply rest = Call("dropped_files");
  ASSERT_EQ(rest.value().size(), 1u);
  EXPECT_EQ(rest.value()[0]["name"], "a.pdf");
}

TEST_F(DroppedFilesTest, TheLookupReadsItsArgumentsStrictly) {
  struct Case {
    Json args;
    const char* fragment;
  } cases[] = {
      {Json::object(), "missing required key name"},
      {{{"name", 5}, {"size", 1}, {"modified", 1}}, "expected a string"},
      {{{"name", "a"}, {"modified", 1}}, "missing required key size"},
      {{{"name", "a"}, {"size", "1"}, {"modified", 1}}, "expected a number"},
      {{{"name", "a"}, {"size", -1}, {"modified", 1}}, "out of range"},
      {{{"name", "a"}, {"size", 1}, {"modified", 1e300}}, "out of range"},
  };
  for (const Case& c : cases) {
    Reply r = Call("dropped_file_path", c.args);
    ASSERT_FALSE(r.ok()) << c.args.dump();
    EXPECT_NE(r.error().find("`dropped_file_path`"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.fragment), std::string::npos) << r.error();
  }
}

TEST_F(DroppedFilesTest, OnlyTheNewestDropsAreKept) {
  DroppedFiles& dropped = core->dropped_files();
  for (std::size_t i = 0; i <= DroppedFiles::kLimit; ++i) {
    fs::path p = outside / ("f" + std::to_string(i));
    WriteFile(p, "x");
    ASSERT_TRUE(dropped.Record(p.string()));
  }
  const fs::path first = outside / "f0";
  const fs::path last = outside / ("f" + std::to_string(DroppedFiles::kLimit));
  EXPECT_EQ(dropped.Find({"f0", 1, ModifiedMs(first)}).match, DropMatch::kNone);
  EXPECT_EQ(dropped.Find({last.filename().string(), 1, ModifiedMs(last)}).match, DropMatch::kOne);
}

}  // namespace
}  // namespace rasu
