// The file-system seam: a write, an fsync or a rename that fails at a chosen
// step leaves no partial file, and a failed photo upload keeps the photo
// stored before.
#include <cerrno>
#include <set>

#include "documents_fixture.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"
#include "support/failing_ops.h"

namespace rasu {
namespace {

using namespace testing_documents;
using testing_support::FailingOps;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST_F(DocumentsTest, ASaveThatFailsPartWayLeavesNoFile) {
  using Op = FailingOps::Op;
  struct Case {
    Op op;
    int nth;
    int err;
  } cases[] = {{Op::kWrite, 1, ENOSPC}, {Op::kWrite, 3, EIO}, {Op::kFsync, 1, EIO}};
  ASSERT_TRUE(Call("create_category_folder", {{"category", "회의록"}}).ok());
  for (const auto& c : cases) {
    Reply r = Reply::Err("not run");
    {
      FailingOps ops(c.op, c.nth, c.err);
      ScopedFileOps scoped(&ops);
      r = Call("save_document",
               {{"base64Data", Base64(std::string(20000, 'd'))}, {"category", "회의록"}, {"filename", "a.pdf"}});
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), OsErrorText(c.err));
    EXPECT_TRUE(Names(root / "회의록").empty());
  }
  // Once the disk behaves again the same name is free.
  Reply ok = Call("save_document", {{"base64Data", "YWJj"}, {"category", "회의록"}, {"filename", "a.pdf"}});
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok.value()["saved_filename"], "a.pdf");
}

TEST_F(DocumentsTest, APhotoUploadThatFailsKeepsThePhotoStoredBefore) {
  using Op = FailingOps::Op;
  auto upload = [&](const std::string& content) {
    return Call("upload_local_photo", {{"base64Data", Base64(content)}, {"albumId", "default"}, {"filename", "p.png"}});
  };
  ASSERT_TRUE(upload("old photo").ok());
  const fs::path album = config / "photos" / "default";
  struct Case {
    Op op;
    int nth;
    int err;
  } cases[] = {{Op::kWrite, 2, ENOSPC}, {Op::kFsync, 1, EIO}, {Op::kRename, 1, EXDEV}};
  for (const auto& c : cases) {
    Reply r = Reply::Err("not run");
    {
      FailingOps ops(c.op, c.nth, c.err);
      ScopedFileOps scoped(&ops);
      r = upload(std::string(10000, 'n'));
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), OsErrorText(c.err));
    EXPECT_EQ(ReadFile(album / "p.png"), "old photo");
    EXPECT_EQ(Names(album), (std::set<std::string>{"p.png"}));  // no temporary file left
  }
}

}  // namespace
}  // namespace rasu
