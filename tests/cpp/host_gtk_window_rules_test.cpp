// What the app window's script dialogs show and answer, and how long the
// web view keeps the app's own responses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host_gtk/window_rules.h"

namespace rasu::host {
namespace {

// PlanScriptDialog turns a dialog kind, the app's name and the page's text into title, message,
// buttons and two flags, so these rules are checked without opening a window.
TEST(ScriptDialogs, EveryKindIsKoreanAndTitledWithTheAppsName) {
  struct Case {
    ScriptDialogKind kind;
    std::vector<std::string> buttons;
    bool entry;
    bool page_waits;
  };
  // Button order is part of the contract: the accepting button comes first, and PromptAnswer below
  // reads index 0 as acceptance. Only the alert has a single button and a page that does not wait
  // for an answer.
  const Case cases[] = {
      {ScriptDialogKind::kAlert, {"확인"}, false, false},
      {ScriptDialogKind::kConfirm, {"확인", "취소"}, false, true},
      {ScriptDialogKind::kPrompt, {"확인", "취소"}, true, true},
      {ScriptDialogKind::kLeavePage, {"나가기", "취소"}, false, true},
  };
  for (const Case& c : cases) {
    ScriptDialogPlan plan = PlanScriptDialog(c.kind, "라수", "새 분류 이름을 입력하세요");
    EXPECT_EQ(plan.title, "라수") << static_cast<int>(c.kind);
    EXPECT_EQ(plan.buttons, c.buttons) << static_cast<int>(c.kind);
    EXPECT_EQ(plan.entry, c.entry) << static_cast<int>(c.kind);
    EXPECT_EQ(plan.page_waits, c.page_waits) << static_cast<int>(c.kind);
  }
  EXPECT_EQ(PlanScriptDialog(ScriptDialogKind::kPrompt, "라수", "새 분류 이름").message, "새 분류 이름");
  // The leave-page question never shows the page's text (WebKit passes an
  // English default there).
  EXPECT_EQ(PlanScriptDialog(ScriptDialogKind::kLeavePage, "라수", "Are you sure you want to leave this page?").message,
            kLeavePageMessage);
}

// The first argument is the index of the pressed button. Returning an optional lets the page tell
// an accepted empty text from a cancelled prompt.
TEST(ScriptDialogs, APromptAnswersTheTextOnlyWhenAccepted) {
  EXPECT_EQ(PromptAnswer(0, "회의 자료"), std::optional<std::string>("회의 자료"));
  EXPECT_EQ(PromptAnswer(0, ""), std::optional<std::string>(""));  // accepted empty: "" not null
  EXPECT_EQ(PromptAnswer(1, "회의 자료"), std::nullopt);           // 취소
  EXPECT_EQ(PromptAnswer(7, "x"), std::nullopt);                   // closed
}

TEST(AppResponses, HashedBuildFilesAreKeptAndEverythingElseIsAskedAgain) {
  struct Case {
    const char* path;
    int status;
    const char* cache_control;
  };
  // Only a 200 answer whose path begins with "/_next/static/" is kept, for 31536000 seconds, which
  // is 365 days. The same folder name deeper in a path does not count. A 404 under that prefix is
  // not stored, so a missing script is asked for again.
  const Case cases[] = {
      {"/_next/static/chunks/app-3f2a.js", 200, "public, max-age=31536000, immutable"},
      {"/_next/static/css/1b2c.css", 200, "public, max-age=31536000, immutable"},
      {"/_next/static/media/font.woff2", 200, "public, max-age=31536000, immutable"},
      {"/dashboard", 200, "no-cache"},
      {"/dashboard/index.txt", 200, "no-cache"},
      {"/_next/image", 200, "no-cache"},
      {"/static/_next/static/x.js", 200, "no-cache"},
      {"/_next/static/chunks/missing.js", 404, "no-store"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppCacheControl(c.path, c.status), c.cache_control) << c.path;
}

TEST(CloseRequests, APageThatListensDecidesOtherwiseItsLeavePageHold) {
  struct Case {
    bool close_allowed;
    bool page_listens;
    CloseStep step;
  };
  // close_allowed wins over page_listens: once it is true the window closes, whether or not the
  // page listens. Otherwise page_listens chooses who is asked.
  const Case cases[] = {
      {true, true, CloseStep::kClose},  // the page agreed already, or a signal asked
      {true, false, CloseStep::kClose},
      {false, true, CloseStep::kAskPage},
      {false, false, CloseStep::kAskLeavePage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlanCloseRequest(c.close_allowed, c.page_listens), c.step) << c.close_allowed << c.page_listens;
  }
}

TEST(PageRestart, ReloadsThenFallsBackToTheStartThenGivesUp) {
  struct Case {
    PageEnd end;
    int in_a_row;
    PageRestart action;
    std::string title;
    // Only a fragment of the expected message, searched for below, so the rest of the wording may
    // change without breaking the test.
    std::string says;
  };
  // in_a_row counts the failures in succession: 1 reloads the current page, 2 loads the start
  // page, and 3 or more gives up, as the row with 7 shows. The cause of the end changes the
  // wording of the first message but not the action.
  const Case cases[] = {
      {PageEnd::kCrashed, 1, PageRestart::kReloadCurrent, kPageRestartedTitle, "비정상적으로 종료되어 페이지를 다시 불러왔습니다"},
      {PageEnd::kMemory, 1, PageRestart::kReloadCurrent, kPageRestartedTitle, "메모리를 너무 많이 사용해"},
      {PageEnd::kCrashed, 2, PageRestart::kLoadStart, kPageRestartedTitle, "첫 화면을 다시 불러왔습니다"},
      {PageEnd::kMemory, 2, PageRestart::kLoadStart, kPageRestartedTitle, "첫 화면을 다시 불러왔습니다"},
      {PageEnd::kCrashed, 3, PageRestart::kGiveUp, kPageGaveUpTitle, "앱을 닫고 다시 시작해 주세요"},
      {PageEnd::kMemory, 7, PageRestart::kGiveUp, kPageGaveUpTitle, "앱을 닫고 다시 시작해 주세요"},
  };
  for (const Case& c : cases) {
    PageRestartPlan plan = PlanPageRestart(c.end, c.in_a_row);
    EXPECT_EQ(plan.action, c.action) << c.in_a_row;
    EXPECT_EQ(plan.title, c.title) << c.in_a_row;
    EXPECT_NE(plan.message.find(c.says), std::string::npos) << plan.message;
  }
}

}  // namespace
}  // namespace rasu::host
