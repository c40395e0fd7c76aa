#include "platform/explorer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/os_error.h"

extern char** environ;

namespace rasu {

Status OpenWithDesktop(const std::string& target) {
  // RASU_OPENER lets tests watch what would be opened without a desktop.
  const char* opener = std::getenv("RASU_OPENER");
  std::string program = (opener && *opener) ? opener : "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return Status::Error(OsErrorText(rc));
  // Reap in the background; the caller does not wait for the handler.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return Status::Ok();
}

}  // namespace rasu
