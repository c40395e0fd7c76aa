// Programs started for the page by the shell plugin: always by program name
// and argument list, never through a shell.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/status.h"

namespace rasu {

struct ProgramOutput {
  std::optional<int> code;    // exit status, when the program exited
  std::optional<int> signal;  // the signal that ended it otherwise
  std::string out;            // standard output
  std::string err;            // standard error
};

// Runs the program (found on PATH) with standard input empty and waits for it.
Result<ProgramOutput> RunProgram(const std::string& program, const std::vector<std::string>& args);

// Programs started without waiting. Each is reaped when it ends; the ones
// still running are killed by KillAll (at shutdown).
class Children {
 public:
  static std::shared_ptr<Children> Create();
  // Starts the program with standard input and output connected to nothing.
  Result<pid_t> Spawn(const std::string& program, const std::vector<std::string>& args);
  // Kills a program started here; other pids are refused.
  Status Kill(pid_t pid);
  void KillAll();
  std::size_t Running() const;

 private:
  Children() = default;
  void Reap(pid_t pid);
  std::weak_ptr<Children> self_;
  mutable std::mutex mu_;
  std::set<pid_t> running_;  // started and not yet reaped
};

}  // namespace rasu
