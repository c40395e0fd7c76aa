// Pure decisions of the app window, kept free of GTK so tests can include
// them:
//  - what each of the page's script dialogs shows (alert, confirm, prompt
//    and the leave-page question) and how the user's answer goes back;
//  - how long the web view may keep a response of the app's own origin;
//  - who decides on a request to close the window.
//  - what happens when the window's web process ends under the page.
// The texts are Korean whatever the system's locale: the web view's own
// dialogs would be titled with the page's address and answer in English.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rasu::host {

enum class ScriptDialogKind { kAlert, kConfirm, kPrompt, kLeavePage };

struct ScriptDialogPlan {
  std::string title;    // the app's name, never the page's address
  std::string message;  // what the user reads
  // Button labels, the accepting one first and the cancelling one last.
  std::vector<std::string> buttons;
  bool entry = false;       // a text field under the message (prompt)
  bool page_waits = true;   // the page's script waits for the answer
};

// The leave-page question: browsers no longer show a page's own text here,
// so neither does the app.
inline constexpr char kLeavePageMessage[] =
    "저장하지 않은 변경 사항이 있습니다.\n이 페이지를 나가면 변경 사항이 사라집니다. 나가시겠습니까?";

inline ScriptDialogPlan PlanScriptDialog(ScriptDialogKind kind, std::string_view app_name,
                                         std::string_view page_message) {
  ScriptDialogPlan plan;
  plan.title = std::string(app_name);
  plan.message = std::string(page_message);
  switch (kind) {
    case ScriptDialogKind::kAlert:
      // The page goes on at once; the message stays until it is closed.
      plan.buttons = {"확인"};
      plan.page_waits = false;
      break;
    case ScriptDialogKind::kConfirm:
      plan.buttons = {"확인", "취소"};
      break;
    case ScriptDialogKind::kPrompt:
      plan.buttons = {"확인", "취소"};
      plan.entry = true;
      break;
    case ScriptDialogKind::kLeavePage:
      plan.message = kLeavePageMessage;
      plan.buttons = {"나가기", "취소"};
      break;
  }
  return plan;
}

// What a prompt hands back to the page: the text typed when the first
// button was chosen; nothing (null in the page) when cancelled or closed.
inline std::optional<std::string> PromptAnswer(std::size_t chosen, const std::string& text) {
  if (chosen != 0) return std::nullopt;
  return text;
}

// A close request of the window (its title bar's close, the window
// manager): closed at once once the page agreed or a signal asked; handed
// to the page when it listens for close requests (it may be busy writing a
// file, or ask about unsaved edits, and closes the window itself); else the
// web view asks the page's leave-page hold.
enum class CloseStep { kClose, kAskPage, kAskLeavePage };

inline CloseStep PlanCloseRequest(bool close_allowed, bool page_listens) {
  if (close_allowed) return CloseStep::kClose;
  return page_listens ? CloseStep::kAskPage : CloseStep::kAskLeavePage;
}

// Cache-Control for a response of the app's own origin. The build's
// static files carry a content hash in their names and never change under
// one name, so the web view keeps them for the life of the process and
// asks for each once; pages and route data are asked for again each time
// (a newer build behind the same name must show).
inline std::string_view AppCacheControl(std::string_view path, int status) {
  if (status != 200) return "no-store";
  if (path.rfind("/_next/static/", 0) == 0) return "public, max-age=31536000, immutable";
  return "no-cache";
}

// The window's web process can end under the page: a crash, or WebKit
// ending it for the memory it took (a workbook that unpacks into gigabytes).
// The window would keep its last picture with nothing behind it, so the
// shell loads the app again and tells the user (the data is safe: it lives
// in this process). A page that ends its process again as soon as it loads
// must not make a loop: an end within kPageRestartWindowSeconds of the
// previous restart counts as one more in a row; the second in a row loads
// the start page instead of the page that was open, the third gives up and
// asks the user to start the app again.
enum class PageEnd { kCrashed, kMemory };
enum class PageRestart { kReloadCurrent, kLoadStart, kGiveUp };

inline constexpr int kPageRestartWindowSeconds = 30;
inline constexpr char kPageRestartedTitle[] = "화면 다시 불러옴";
inline constexpr char kPageGaveUpTitle[] = "화면을 불러오지 못함";

struct PageRestartPlan {
  PageRestart action;
  std::string title;
  std::string message;
};

inline PageRestartPlan PlanPageRestart(PageEnd end, int ends_in_a_row) {
  if (ends_in_a_row >= 3) {
    return {PageRestart::kGiveUp, kPageGaveUpTitle,
            "화면이 잇달아 종료되어 더 이상 다시 불러오지 않았습니다. 입력한 자료는 저장된 만큼 안전합니다. 앱을 닫고 "
            "다시 시작해 주세요."};
  }
  std::string why = end == PageEnd::kMemory ? "화면이 메모리를 너무 많이 사용해 종료되어"
                                            : "화면을 그리던 프로세스가 비정상적으로 종료되어";
  std::string what = ends_in_a_row == 2 ? " 첫 화면을 다시 불러왔습니다." : " 페이지를 다시 불러왔습니다.";
  std::string hint = end == PageEnd::kMemory ? " 아주 큰 파일을 열던 중이었다면 파일을 확인해 주세요." : "";
  return {ends_in_a_row == 2 ? PageRestart::kLoadStart : PageRestart::kReloadCurrent, kPageRestartedTitle,
          why + what + " 저장된 자료는 그대로 있으며, 저장하지 않은 입력은 다시 확인해 주세요." + hint};
}

}  // namespace rasu::host
