/*
 * Runs functions on the thread of GLib's default main context and lets a caller wait for their
 * answer. Call puts an entry in a shared set, posts the function and sleeps on that entry's
 * condition variable until Finish stores a result. Close finishes the entries still in the set.
 * The set and each result have separate mutexes, never held together.
 */
#include "host_gtk/main_thread.h"

#include <glib.h>

#include <condition_variable>
#include <optional>

namespace rasu::host {

namespace {

gboolean RunTask(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void PostToMain(std::function<void()> fn) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &RunTask, new std::function<void()>(std::move(fn)),
                             &DeleteTask);
}

struct MainThreadCalls::Pending {
  std::mutex mu;
  std::condition_variable cv;
  std::optional<Result<Json>> result;
};

void MainThreadCalls::Finish(const std::shared_ptr<Pending>& call, Result<Json> result) {
  std::lock_guard<std::mutex> lock(call->mu);
  if (call->result) return;  // answered already (or cancelled by Close)
  call->result.emplace(std::move(result));
  call->cv.notify_all();
}

Result<Json> MainThreadCalls::Call(std::function<void(Done)> fn) {
  auto call = std::make_shared<Pending>();
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Checked under the same lock as the insert, so a call is either refused here or in the set
    // that Close copies.
    if (closed_) return Result<Json>::Error(kWindowClosed);
    pending_.insert(call);
  }
  Done done = [this, call](Result<Json> r) { Finish(call, std::move(r)); };
  if (g_main_context_is_owner(g_main_context_default())) {
    // Already on the main thread: only an answer given at once can be
    // waited for here; waiting for a dialog would stop the loop.
    fn(done);
    std::lock_guard<std::mutex> lock(call->mu);
    // An answer that comes after this is dropped, since Finish keeps the first result.
    if (!call->result) call->result.emplace(Result<Json>::Error("cannot wait for the user on the main thread"));
  } else {
    PostToMain([fn = std::move(fn), done] { fn(done); });
  }
  std::unique_lock<std::mutex> lock(call->mu);
  call->cv.wait(lock, [&] { return call->result.has_value(); });
  Result<Json> out = std::move(*call->result);
  lock.unlock();
  std::lock_guard<std::mutex> guard(mu_);
  pending_.erase(call);
  return out;
}

void MainThreadCalls::Close() {
  std::set<std::shared_ptr<Pending>> waiting;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
    // Copied so that Finish runs without `mu_`, which the woken workers need to erase their
    // entries.
    waiting = pending_;
  }
  for (const auto& call : waiting) Finish(call, Result<Json>::Error(kWindowClosed));
}

}  // namespace rasu::host
