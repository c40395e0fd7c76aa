// The desktop opener: its failure reaches the caller, a handler that keeps
// running counts as started, and open_document_folder passes the failure on.
#include <gtest/gtest.h>

#include <optional>

#include "documents_fixture.h"
#include "support/fake_opener.h"
#include "platform/explorer.h"

namespace rasu::testing_documents {
namespace {

class OpenerTest : public DocumentsTest {
 protected:
  void UseOpener(const std::string& body) {
    opener_.reset();
    opener_.emplace(base / "bin", body);
  }
  void TearDown() override {
    opener_.reset();
    DocumentsTest::TearDown();
  }
  std::optional<testing_support::FakeOpener> opener_;
};

TEST_F(OpenerTest, TheOpenersExitStatusDecides) {
  struct Case {
    const char* body;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"exit 0", std::nullopt},
      // xdg-open: 3 = no program found for the target, 4 = the action failed.
      {"exit 3", OpenerFailedText(3)},
      {"exit 4", OpenerFailedText(4)},
      {"kill -9 $$", OpenerFailedText(128 + 9)},
      // A handler that stays in the foreground has started.
      {"exec sleep 5", std::nullopt},
  };
  for (const Case& c : cases) {
    UseOpener(c.body);
    Status s = OpenWithDesktop("/tmp");
    EXPECT_EQ(s.ok(), !c.error.has_value()) << c.body;
    if (c.error) {
      EXPECT_EQ(s.message(), *c.error) << c.body;
    }
  }
}

TEST_F(OpenerTest, OpenDocumentFolderReportsAnOpenerThatFailsAndKeepsTheFolder) {
  UseOpener("exit 3");
  Reply r = Call("open_document_folder", {{"category", "회의록"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), OpenerFailedText(3));
  EXPECT_TRUE(fs::is_directory(root / "회의록"));
}

}  // namespace
}  // namespace rasu::testing_documents
