// The stdio test host's stand-in for the window: dialogs answer from a queue
// of prepared answers, the one window "main" keeps its state in memory (a
// toggled maximise, a close), zooming and printing succeed at once, and
// events are written to stdout as {"event", "payload"} lines.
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
  std::vector<std::string> WindowLabels() override;
  Result<WindowState> ReadWindow(const std::string& label) override;
  Result<PhysicalPosition> CursorPosition(const std::string& label) override;
  Result<MonitorLayout> ReadMonitors(const std::string& label) override;
  Result<std::optional<MonitorInfo>> MonitorAt(const std::string& label, PhysicalPosition point) override;
  Status ChangeWindow(const std::string& label, WindowChange change) override;
  Result<WebviewState> ReadWebview(const std::string& label) override;
  Status SetWebviewZoom(const std::string& label, double factor) override;
  Result<PrintOutcome> PrintDocument(const std::string& label, const std::string& html, PrintPaper paper) override;
  void EmitToPage(const std::string& event, const Json& payload) override;

 private:
  std::function<void(const Json&)> write_line_;
  std::mutex mu_;
  std::deque<Json> answers_;
  WindowState window_ = InitialWindow();

  static WindowState InitialWindow();
};

}  // namespace rasu
