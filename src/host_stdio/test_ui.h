// The stdio test host's stand-in for the window: dialogs answer from a queue
// of prepared answers, window and web-view operations keep their state in
// memory, and events are written to stdout as {"event", "payload"} lines.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "core/ui_backend.h"

namespace rasu {

class TestUi : public UiBackend {
 public:
  explicit TestUi(std::function<void(const Json&)> write_line) : write_line_(std::move(write_line)) {}

  // Queues answers for the next dialogs, first in first out.
  void QueueDialogAnswers(const Json& answers);

  Result<Json> ShowDialog(const std::string& op, const Json& args) override;
  Result<Json> WindowOp(const std::string& label, const std::string& op, const Json& args) override;
  Result<Json> WebviewOp(const std::string& label, const std::string& op, const Json& args) override;
  void EmitToPage(const std::string& event, const Json& payload) override;

 private:
  std::function<void(const Json&)> write_line_;
  std::mutex mu_;
  std::deque<Json> answers_;
  Json window_state_ = Json::object();
};

}  // namespace rasu
