// Test-only host: one JSON request a line on stdin, {"id", "cmd", "args"};
// one answer a line on stdout, {"id", "ok": value} or {"id", "error": text}.
// Same core, plugins and permission checks as window "main" of the app,
// and the same nesting limit on what it reads.
// Test helpers that no page can reach use the prefix "__test__|":
//   __test__|dialog_answers {answers: [...]}  queue answers for native dialogs
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "core/core.h"
#include "core/startup.h"
#include "host_stdio/test_ui.h"
#include "manifest/config.h"
#include "plugins/plugins.h"

namespace {

std::mutex g_out_mu;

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
    if (cmd == "__test__|dialog_answers") {
      ui.QueueDialogAnswers(args.value("answers", rasu::Json::array()));
      WriteLine(rasu::Json{{"id", id}, {"ok", nullptr}});
      continue;
    }
    core.Invoke(std::move(cmd), std::move(args), rasu::CallContext{}, [id](rasu::Reply r) {
      if (r.ok() && r.json_text()) {
        // Answer text written already: spliced in as it is.
        std::string text = "{\"id\":" + id.dump(-1, ' ', false, rasu::Json::error_handler_t::replace) + ",\"ok\":" +
                           *r.json_text() + "}\n";
        std::lock_guard<std::mutex> lock(g_out_mu);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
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
    });
  }
  core.Shutdown();
  return 0;
}
