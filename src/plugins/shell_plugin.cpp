// "shell": opening addresses with the desktop's handler, and (scoped)
// programs.
//   open {path, with?}: the target must pass the open pattern of the plugin
//     settings; it is handed to the desktop opener as one argument, never
//     through a shell. Opening with a named program (`with`) is refused.
//   execute / spawn {program, args, options?}: `program` names a shell scope
//     entry; the entry's program runs with the checked argument list (no
//     shell). No entry applies on Linux, so the scope refuses every call here.
//     execute waits → {code, signal, stdout, stderr}; spawn answers the pid
//     at once, with the program's input and output connected to nothing.
//   kill {cmd, pid}: kills a program that spawn started.
//   stdin_write {pid, buffer}: refused; spawned programs get no input.
// Programs still running at shutdown are killed.
// The page script hands links that open a new window to "open".
#include <memory>
#include <string>

#include "common/args.h"
#include "common/utf8.h"
#include "core/core.h"
#include "platform/explorer.h"
#include "plugins/common/child_process.h"
#include "plugins/common/op_table.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

// Runs once the document is interactive; a click on (or inside) an anchor
// with target "_blank" whose resolved address is http(s), mailto or tel goes
// to "plugin:shell|open" instead of a new web-view window. Other anchors are
// left to the web view, whose host refuses new windows.
constexpr char kLinkScript[] = R"JS((function () {
  function onClick(e) {
    var el = e.target;
    while (el && !(el.matches && el.matches("a"))) el = el.parentElement;
    if (!el) return;
    var href = el.href, bridge = window.__RASU_INTERNALS__;
    if (typeof href === "string" && /^(https?:\/\/|mailto:|tel:)/.test(href) && el.target === "_blank" &&
        bridge && typeof bridge.invoke === "function") {
      bridge.invoke("plugin:shell|open", { path: href }).catch(function () {});
      e.preventDefault();
    }
  }
  function attach() { (document.body || document).addEventListener("click", onClick); }
  if (document.readyState === "interactive" || document.readyState === "complete") attach();
  else window.addEventListener("DOMContentLoaded", attach);
})();)JS";

Json ProgramArgs(const Json& args) { return args.is_object() ? args.value("args", Json(nullptr)) : Json(nullptr); }

class ShellPlugin : public OpTablePlugin {
 public:
  explicit ShellPlugin(Core& core) : OpTablePlugin("shell") {
    Add("open", [&core](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(target, ReadStringArg(args, "open", "path"));
      RASU_TRY(with, OptionalStringArg(args, "open", "with"));
      if (with) return Result<Json>::Error("opening with a named program is not available: " + *with);
      if (target.find('\0') != std::string::npos) {
        return Result<Json>::Error(InvalidArgs("open", "path", "the path contains a NUL character"));
      }
      if (auto refused = core.permissions().CheckShellOpen(target)) return Result<Json>::Error(*refused);
      RASU_CHECK(OpenWithDesktop(target));
      return Json(nullptr);
    });
    Add("execute", [&core](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(name, ReadStringArg(args, "execute", "program"));
      RASU_TRY(program, core.permissions().ResolveShellProgram("execute", name, ProgramArgs(args), ctx));
      RASU_TRY(output, RunProgram(program.program, program.args));
      return Json{{"code", output.code ? Json(*output.code) : Json(nullptr)},
                  {"signal", output.signal ? Json(*output.signal) : Json(nullptr)},
                  {"stdout", ValidUtf8(std::move(output.out))},
                  {"stderr", ValidUtf8(std::move(output.err))}};
    });
    Add("spawn", [this, &core](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(name, ReadStringArg(args, "spawn", "program"));
      RASU_TRY(program, core.permissions().ResolveShellProgram("spawn", name, ProgramArgs(args), ctx));
      RASU_TRY(pid, children_->Spawn(program.program, program.args));
      return Json(pid);
    });
    Add("kill", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(pid, ReadArg(args, "kill", "pid"));
      if (!pid.is_number_integer()) return Result<Json>::Error(InvalidArgs("kill", "pid", TypeMismatch(pid, "u32")));
      RASU_CHECK(children_->Kill(static_cast<pid_t>(pid.get<long long>())));
      return Json(nullptr);
    });
    Add("stdin_write", [](const Json&, const CallContext&) -> Result<Json> {
      return Result<Json>::Error("spawned programs have no standard input to write to");
    });
  }
  void Shutdown() override { children_->KillAll(); }
  std::string PageScript() const override { return kLinkScript; }

 private:
  std::shared_ptr<Children> children_ = Children::Create();
};

}  // namespace

std::unique_ptr<Plugin> MakeShellPlugin(Core& core) { return std::make_unique<ShellPlugin>(core); }

}  // namespace rasu
