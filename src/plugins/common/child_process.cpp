/*
 * Starts programs with posix_spawnp, either collecting their output until they end or leaving them
 * to run. RunProgram reads both pipes to their end and then reaps the program. Children keeps the
 * pids of its running programs in a set guarded by mu_, and gives each one a detached thread that
 * waits for its end. A pid is reaped and taken out of the set under the same lock, which keeps
 * Kill and KillAll from signalling a stranger.
 */
#include "plugins/common/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/os_error.h"

extern char** environ;

namespace rasu {
namespace {

// The pointers borrow from program and args, so both must outlive the spawn call. The closing null
// is the end mark that exec requires.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&fa_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&fa_); }
  posix_spawn_file_actions_t* get() { return &fa_; }

 private:
  posix_spawn_file_actions_t fa_;
};

// Setting fd to -1 makes a second Close of the same variable harmless.
void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void WaitFor(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Result<ProgramOutput> RunProgram(const std::string& program, const std::vector<std::string>& args) {
  using R = Result<ProgramOutput>;
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // O_CLOEXEC keeps these descriptors out of other programs started meanwhile, which could
  // otherwise hold a pipe open and delay its end.
  if (pipe2(out, O_CLOEXEC) != 0) return R::Error(LastOsError());
  if (pipe2(err, O_CLOEXEC) != 0) {
    std::string e = LastOsError();
    Close(out[0]);
    Close(out[1]);
    return R::Error(e);
  }
  FileActions fa;
  posix_spawn_file_actions_addopen(fa.get(), 0, "/dev/null", O_RDONLY, 0);
  // The duplicates on 1 and 2 do not carry the close-on-exec flag, so the program keeps just
  // those.
  posix_spawn_file_actions_adddup2(fa.get(), out[1], 1);
  posix_spawn_file_actions_adddup2(fa.get(), err[1], 2);
  pid_t pid = 0;
  auto argv = Argv(program, args);
  int rc = posix_spawnp(&pid, program.c_str(), fa.get(), nullptr, argv.data(), environ);
  // The parent must drop its write ends, or the reads below would never see the end of the output.
  Close(out[1]);
  Close(err[1]);
  if (rc != 0) {
    Close(out[0]);
    Close(err[0]);
    return R::Error(OsErrorText(rc));
  }
  ProgramOutput result;
  // Both pipes are watched together: reading one to its end first could block forever while the
  // program waits on the other, full one.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // poll ignores negative descriptors, so a finished pipe stays in the array without being
      // reported again.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        Close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  Close(fds[0].fd);
  Close(fds[1].fd);
  int status = 0;
  WaitFor(pid, &status);
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::shared_ptr<Children> Children::Create() {
  std::shared_ptr<Children> c(new Children());
  c->self_ = c;
  return c;
}

Result<pid_t> Children::Spawn(const std::string& program, const std::vector<std::string>& args) {
  FileActions fa;
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(fa.get(), fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  auto argv = Argv(program, args);
  pid_t pid = 0;
  // Held from before the spawn until after the insert, so a program that ends at once cannot be
  // reaped before its pid is in the set.
  std::lock_guard<std::mutex> lock(mu_);
  int rc = posix_spawnp(&pid, program.c_str(), fa.get(), nullptr, argv.data(), environ);
  if (rc != 0) return Result<pid_t>::Error(OsErrorText(rc));
  running_.insert(pid);
  // The weak pointer lets Children be destroyed while programs run; the thread then reaps its
  // program alone.
  std::thread([weak = self_, pid] {
    // Wait without reaping, so that the pid stays ours until it is removed
    // from the set under the lock; Kill can then never hit a reused pid.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    if (auto self = weak.lock()) {
      self->Reap(pid);
    } else {
      int status = 0;
      WaitFor(pid, &status);
    }
  }).detach();
  return pid;
}

void Children::Reap(pid_t pid) {
  std::lock_guard<std::mutex> lock(mu_);
  if (running_.erase(pid) == 0) return;  // KillAll reaped it
  int status = 0;
  WaitFor(pid, &status);
}

Status Children::Kill(pid_t pid) {
  std::lock_guard<std::mutex> lock(mu_);
  // A pid in the set is not yet reaped, so the system cannot have given its number to another
  // process.
  if (running_.count(pid) == 0) return Status::Error("no child process with pid " + std::to_string(pid));
  if (::kill(pid, SIGKILL) != 0) return Status::Error(LastOsError());
  return Status::Ok();
}

void Children::KillAll() {
  std::lock_guard<std::mutex> lock(mu_);
  for (pid_t pid : running_) {
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waits with the lock held, so other calls block until each killed program is gone. The
    // waiting threads later find their pid missing and do nothing.
    WaitFor(pid, &status);
  }
  running_.clear();
}

std::size_t Children::Running() const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_.size();
}

}  // namespace rasu
