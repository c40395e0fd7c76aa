// Work handed to the GTK main thread from the worker threads. All GTK and
// WebKit calls happen there.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "common/json.h"
#include "common/status.h"

namespace rasu::host {

// Runs `fn` on the main thread soon; returns at once. Runs it inline when
// called on the main thread.
void PostToMain(std::function<void()> fn);

// Calls that a worker thread makes on the main thread and waits for. The
// function given to Call answers through `done`, at once or later (a dialog
// answers when the user closes it). After Close() every waiting call is
// answered with an error and new calls are refused, so no worker waits for
// a window that is gone.
class MainThreadCalls {
 public:
  using Done = std::function<void(Result<Json>)>;

  Result<Json> Call(std::function<void(Done)> fn);
  void Close();

 private:
  struct Pending;
  void Finish(const std::shared_ptr<Pending>& call, Result<Json> result);

  std::mutex mu_;
  bool closed_ = false;
  std::set<std::shared_ptr<Pending>> pending_;
};

inline constexpr char kWindowClosed[] = "the window is closed";

}  // namespace rasu::host
