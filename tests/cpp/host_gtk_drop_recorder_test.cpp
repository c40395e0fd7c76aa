// The window's drop recording: only the local files of a drag that was
// really dropped are recorded, whichever of its data and its drop comes
// first; a drag that only passed over the window records nothing.
#include <gtest/gtest.h>

#include "acl/dropped_files.h"
#include "acl/permissions.h"
#include "documents_fixture.h"
#include "host_gtk/drop_recorder.h"
#include "platform/confined.h"

namespace rasu {
namespace {

using namespace testing_documents;

class DropRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "rasu-drop-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) WriteFile(dir / name, name);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Uri(const char* name) {
    gchar* uri = g_filename_to_uri((dir / name).c_str(), nullptr, nullptr);
    std::string out = uri;
    g_free(uri);
    return out;
  }
  bool Recorded(const char* name) {
    auto canonical = CanonicalPath((dir / name).string());
    return canonical.ok() && permissions.IsPickedPath(canonical.value());
  }
  static GdkDragContext* NewDrag() { return GDK_DRAG_CONTEXT(g_object_new(GDK_TYPE_DRAG_CONTEXT, nullptr)); }

  fs::path dir;
  Permissions permissions;
  DroppedFiles files{permissions};
  host::DropRecorder recorder{files};
};

TEST_F(DropRecorderTest, OnlyDroppedDragsAreRecordedInEitherOrder) {
  std::string a = Uri("a.pdf"), b = Uri("b.pdf"), c = Uri("c.pdf");
  const char* first[] = {a.c_str(), nullptr};
  const char* second[] = {b.c_str(), nullptr};
  const char* third[] = {c.c_str(), nullptr};

  // Passing over the window without a drop: data only.
  GdkDragContext* hover = NewDrag();
  recorder.DataArrived(hover, first);
  EXPECT_FALSE(Recorded("a.pdf"));
  // A later drag is not the earlier one, even with the earlier's data held.
  GdkDragContext* drag = NewDrag();
  recorder.Dropped(drag);
  EXPECT_FALSE(Recorded("a.pdf"));
  recorder.DataArrived(drag, second);  // the drop came before its data
  EXPECT_TRUE(Recorded("b.pdf"));
  EXPECT_FALSE(Recorded("a.pdf"));

  GdkDragContext* usual = NewDrag();
  recorder.DataArrived(usual, third);  // data while moving, then the drop
  EXPECT_FALSE(Recorded("c.pdf"));
  recorder.Dropped(usual);
  EXPECT_TRUE(Recorded("c.pdf"));
  EXPECT_FALSE(Recorded("a.pdf"));
  // A second drop event of a recorded drag records nothing new.
  recorder.Dropped(usual);
  EXPECT_FALSE(Recorded("a.pdf"));

  // The latest drop's files are answered once.
  auto latest = files.TakeLatestDrop();
  ASSERT_EQ(latest.size(), 1u);
  EXPECT_EQ(fs::path(latest[0].path).filename(), "c.pdf");
  EXPECT_TRUE(files.TakeLatestDrop().empty());
  // A new drag ends the turn of the previous drop, even unanswered.
  GdkDragContext* again = NewDrag();
  recorder.DataArrived(again, first);
  recorder.Dropped(again);
  GdkDragContext* link = NewDrag();
  recorder.DataArrived(link, nullptr);  // say a link from a browser, no local file
  EXPECT_TRUE(files.TakeLatestDrop().empty());
  g_object_unref(again);
  g_object_unref(link);
  g_object_unref(hover);
  g_object_unref(drag);
  g_object_unref(usual);
}

TEST(LocalPathsOfUrisTest, OnlyThisMachinesFiles) {
  const char* uris[] = {"file:///tmp/%ED%9A%8C%EC%9D%98%EB%A1%9D.pdf",
                        "file://localhost/tmp/b.pdf",
                        "file://server/share/c.pdf",
                        "https://example.org/d.pdf",
                        "not a uri",
                        nullptr};
  EXPECT_EQ(host::LocalPathsOfUris(uris), (std::vector<std::string>{"/tmp/회의록.pdf", "/tmp/b.pdf"}));
  EXPECT_TRUE(host::LocalPathsOfUris(nullptr).empty());
}

}  // namespace
}  // namespace rasu
