/*
 * Starts xdg-open as a child process, polls for its exit and turns the outcome into a Status. A
 * child that outlasts the wait passes to a detached thread, so it has one waiter at a time and the
 * caller is held up only briefly.
 */
#include "platform/explorer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/os_error.h"

extern char** environ;

namespace rasu {
namespace {

void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

std::string OpenerFailedText(int code) {
  return "폴더나 주소를 열 수 있는 프로그램이 없거나 실행하지 못했습니다 (xdg-open 종료 코드 " +
         std::to_string(code) + ")";
}

Status OpenWithDesktop(const std::string& target) {
  // Found on PATH like any desktop program (tests put their own first).
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return Status::Error(OsErrorText(rc));

  const auto deadline = std::chrono::steady_clock::now() + kOpenerVerdictWait;
  // The pause doubles while below 20 ms: 2, 4, 8, 16, then 32 ms for the rest. Quick failures show
  // at once and a long wait costs few wakeups.
  auto pause = std::chrono::milliseconds(2);
  while (true) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return Status::Ok();  // reaped elsewhere; nothing to tell
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
      // A child ended by a signal is reported the way shells do: signal 9 gives 137.
      return Status::Error(OpenerFailedText(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
  // Still running: the handler has started and stays in the foreground.
  ReapLater(pid);
  return Status::Ok();
}

}  // namespace rasu
