// Test-only host: one JSON request a line on stdin, {"id", "cmd", "args"};
// one answer a line on stdout, {"id", "ok": value} or {"id", "error": text}.
// Same core, plugins and permission checks as window "main" of the app,
// and the same nesting limit on what it reads. Requests run as they come,
// as the window's do; at the end of the input every answer still due is
// awaited before the core shuts down, so a request line followed by the
// end of the input (a file fed on stdin) is carried out, not cut off as a
// closing window cuts off its writes.
// Test helpers that no page can reach use the prefix "__test__|":
//   __test__|dialog_answers {answers: [...]}  queue answers for native dialogs
//   __test__|drop_files {paths: [...]}  record the paths as the window records
//        one drop of files onto it (answers how many were recorded)
//   __test__|fail_file_op {op: "rename" | "fsync", path? | contains?, skip?,
//       errno?} makes the file-system seam fail one call of `op` on `path`
//       (or a path containing `contains`; for rename the source, for fsync
//       the file or folder synced) after letting `skip` such calls through;
//       {op: null} puts the system's calls back
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "manifest/config.h"
#include "platform/fs_seam.h"
#include "platform/startup.h"
#include "plugins/plugins.h"

namespace {

std::mutex g_out_mu;

// Requests handed to the core whose answer has not been written yet.
std::mutex g_due_mu;
std::condition_variable g_due_cv;
int g_due = 0;

void Answered() {
  std::lock_guard<std::mutex> lock(g_due_mu);
  if (--g_due == 0) g_due_cv.notify_all();
}

// The system's file calls, except one chosen call that fails.
class FailingFileOps : public rasu::FileOps {
 public:
  FailingFileOps(std::string op, std::string path, std::string contains, int skip, int err)
      : op_(std::move(op)), path_(std::move(path)), contains_(std::move(contains)), skip_(skip), err_(err) {}

  int Fsync(int fd) override {
    if (op_ == "fsync" && Hit(PathOf(fd))) return Fail();
    return FileOps::Fsync(fd);
  }
  int RenameAt(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) override {
    if (op_ == "rename" && Hit(PathOf(from_dir) + "/" + from)) return Fail();
    return FileOps::RenameAt(from_dir, from, to_dir, to, flags);
  }

 private:
  static std::string PathOf(int fd) {
    char buf[4096];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  }
  bool Hit(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    const bool match = path_.empty() ? !contains_.empty() && path.find(contains_) != std::string::npos : path == path_;
    if (!match || done_) return false;
    if (skip_-- > 0) return false;
    done_ = true;
    return true;
  }
  int Fail() {
    errno = err_;
    return -1;
  }
  std::string op_, path_, contains_;
  std::mutex mu_;
  int skip_;
  int err_;
  bool done_ = false;
};

void WriteLine(const rasu::Json& line) {
  std::string text = line.dump(-1, ' ', false, rasu::Json::error_handler_t::replace);
  std::lock_guard<std::mutex> lock(g_out_mu);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  rasu::TestUi ui(&WriteLine);
  rasu::Core core(rasu::Environment::FromSystem(), &ui);
  rasu::RegisterPlugins(core);
  rasu::Status init = core.InitPlugins(rasu::CompiledConfig().plugins);
  if (!init.ok()) rasu::FatalStartup(std::string(rasu::kLaunchFailed) + ": " + init.message());

  std::unique_ptr<FailingFileOps> fault_ops;
  std::unique_ptr<rasu::ScopedFileOps> fault_scope;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    // Read with the nesting limit; args are moved out, never copied.
    rasu::JsonTextResult parsed = rasu::ParseJsonText(line);
    rasu::Json& req = parsed.value;
    rasu::Json id = nullptr;
    if (req.is_object() && req.contains("id")) id = req["id"];
    if (parsed.error == rasu::JsonTextError::kTooDeep) {
      WriteLine(rasu::Json{{"id", id},
                           {"error", "invalid request line: nested deeper than " + std::to_string(rasu::kMaxJsonDepth) +
                                         " levels"}});
      continue;
    }
    if (!parsed.ok() || !req.is_object() || !req.contains("cmd") || !req["cmd"].is_string()) {
      WriteLine(rasu::Json{{"id", id}, {"error", "invalid request line"}});
      continue;
    }
    std::string cmd = req["cmd"].get<std::string>();
    auto found = req.find("args");
    rasu::Json args = found != req.end() ? std::move(*found) : rasu::Json::object();
    if (cmd == "__test__|fail_file_op") {
      fault_scope.reset();
      fault_ops.reset();
      if (args.value("op", rasu::Json(nullptr)).is_string()) {
        fault_ops = std::make_unique<FailingFileOps>(args["op"].get<std::string>(), args.value("path", ""),
                                                     args.value("contains", ""), args.value("skip", 0), args.value("errno", EIO));
        fault_scope = std::make_unique<rasu::ScopedFileOps>(fault_ops.get());
      }
      WriteLine(rasu::Json{{"id", id}, {"ok", nullptr}});
      continue;
    }
    if (cmd == "__test__|dialog_answers") {
      ui.QueueDialogAnswers(args.value("answers", rasu::Json::array()));
      WriteLine(rasu::Json{{"id", id}, {"ok", nullptr}});
      continue;
    }
    if (cmd == "__test__|drop_files") {
      std::vector<std::string> paths;
      for (const auto& p : args.value("paths", rasu::Json::array())) {
        if (p.is_string()) paths.push_back(p.get<std::string>());
      }
      core.dropped_files().BeginDrag();
      WriteLine(rasu::Json{{"id", id}, {"ok", core.dropped_files().RecordDrop(paths)}});
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(g_due_mu);
      ++g_due;
    }
    core.Invoke(std::move(cmd), std::move(args), rasu::CallContext{}, [id](rasu::Reply r) {
      if (r.ok() && r.json_text()) {
        // Answer text written already: spliced in as it is.
        std::string text = "{\"id\":" + id.dump(-1, ' ', false, rasu::Json::error_handler_t::replace) + ",\"ok\":" +
                           *r.json_text() + "}\n";
        {
          std::lock_guard<std::mutex> lock(g_out_mu);
          std::fwrite(text.data(), 1, text.size(), stdout);
          std::fflush(stdout);
        }
        Answered();
        return;
      }
      rasu::Json out = rasu::Json::object();
      out["id"] = id;
      if (r.ok()) {
        out["ok"] = std::move(r.value());
      } else {
        out["error"] = r.error();
      }
      WriteLine(out);
      Answered();
    });
  }
  {
    std::unique_lock<std::mutex> lock(g_due_mu);
    g_due_cv.wait(lock, [] { return g_due == 0; });
  }
  core.Shutdown();
  fault_scope.reset();
  return 0;
}
