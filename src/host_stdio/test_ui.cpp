#include "host_stdio/test_ui.h"

namespace rasu {

void TestUi::QueueDialogAnswers(const Json& answers) {
  std::lock_guard<std::mutex> lock(mu_);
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
  Json a = answers_.front();
  answers_.pop_front();
  return a;
}

Result<Json> TestUi::WindowOp(const std::string& label, const std::string& op, const Json& args) {
  std::lock_guard<std::mutex> lock(mu_);
  window_state_[label + "|" + op] = args;
  return Json(nullptr);
}

Result<Json> TestUi::WebviewOp(const std::string& label, const std::string& op, const Json& args) {
  std::lock_guard<std::mutex> lock(mu_);
  window_state_[label + "|" + op] = args;
  return Json(nullptr);
}

void TestUi::EmitToPage(const std::string& event, const Json& payload) {
  Json line = Json::object();
  line["event"] = event;
  line["payload"] = payload;
  write_line_(line);
}

}  // namespace rasu
