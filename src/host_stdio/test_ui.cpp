/*
 * Serves UI requests from memory instead of a real screen. QueueDialogAnswers fills the queue that
 * ShowDialog drains, and ChangeWindow alters the state that ReadWindow and ReadWebview report. One
 * mutex guards both the queue and the window state. Window labels passed in are ignored.
 */
#include "host_stdio/test_ui.h"

namespace rasu {

namespace {
constexpr char kMain[] = "main";
}  // namespace

void TestUi::QueueDialogAnswers(const Json& answers) {
  std::lock_guard<std::mutex> lock(mu_);
  // A payload that is not an array leaves the queue as it was.
  if (answers.is_array()) {
    for (const auto& a : answers) answers_.push_back(a);
  }
}

Result<Json> TestUi::ShowDialog(const std::string& op, const Json& args) {
  (void)args;
  std::lock_guard<std::mutex> lock(mu_);
  if (answers_.empty()) {
    // Nothing prepared: the user cancelled (or closed a message).
    if (op == "ask" || op == "confirm") return Json(false);
    return Json(nullptr);
  }
  // Copied out first, because pop_front destroys the element.
  Json a = answers_.front();
  answers_.pop_front();
  return a;
}

WindowState TestUi::InitialWindow() {
  WindowState w;
  w.title = "라수";
  w.inner_size = {1400, 900};
  w.outer_size = {1400, 900};
  w.visible = w.decorated = w.resizable = w.maximizable = w.minimizable = w.closable = w.enabled = true;
  return w;
}

std::vector<std::string> TestUi::WindowLabels() { return {kMain}; }

Result<WindowState> TestUi::ReadWindow(const std::string&) {
  std::lock_guard<std::mutex> lock(mu_);
  return window_;
}

Result<PhysicalPosition> TestUi::CursorPosition(const std::string&) { return PhysicalPosition{}; }

Result<MonitorLayout> TestUi::ReadMonitors(const std::string&) { return MonitorLayout{}; }

Result<std::optional<MonitorInfo>> TestUi::MonitorAt(const std::string&, PhysicalPosition) {
  // An empty optional is a success that found no monitor, not an error.
  return std::optional<MonitorInfo>();
}

Status TestUi::ChangeWindow(const std::string&, WindowChange change) {
  std::lock_guard<std::mutex> lock(mu_);
  // Close and destroy only hide the window, so it can still be read afterwards. A change without a
  // case succeeds with no effect.
  switch (change) {
    case WindowChange::kToggleMaximize: window_.maximized = !window_.maximized; break;
    case WindowChange::kClose:
    case WindowChange::kDestroy: window_.visible = false; break;
  }
  return Status::Ok();
}

Result<WebviewState> TestUi::ReadWebview(const std::string&) {
  std::lock_guard<std::mutex> lock(mu_);
  return WebviewState{window_.inner_size, {}};
}

Status TestUi::SetWebviewZoom(const std::string&, double) { return Status::Ok(); }

Result<PrintOutcome> TestUi::PrintDocument(const std::string&, const std::string&, PrintPaper) {
  return PrintOutcome::kPrinted;
}

void TestUi::EmitToPage(const std::string& event, const Json& payload) {
  Json line = Json::object();
  line["event"] = event;
  line["payload"] = payload;
  // mu_ is not held here, so write_line_ may call back into this object.
  write_line_(line);
}

}  // namespace rasu
