// "dialog": native dialogs, shown by the host (UiBackend::ShowDialog).
//   open {options?: {title, filters: [{name, extensions}], multiple,
//         directory, recursive, defaultPath, canCreateDirectories}}
//        → a path, a list of paths (multiple) or null (cancelled)
//   save {options?: {title, filters, defaultPath, canCreateDirectories}}
//        → a path or null
//   message {message, title?, kind?: "info" | "warning" | "error",
//            okButtonLabel?, buttons?} → the chosen button: "Ok", "Cancel",
//        "Yes", "No" or a custom label. buttons: "Ok" | "OkCancel" | "YesNo" |
//        "YesNoCancel" | {OkCustom: ok} | {OkCancelCustom: [ok, cancel]} |
//        {YesNoCancelCustom: [yes, no, cancel]}. Closing the dialog counts as
//        the last button (the cancelling one).
//   ask {message, title?, kind?, yesButtonLabel?, noButtonLabel?} → boolean
//   confirm {message, title?, kind?, okButtonLabel?, cancelButtonLabel?} → boolean
// Every path picked in open or save joins the file-system and asset scopes
// until the process ends.
#include <memory>
#include <string>
#include <vector>

#include "common/args.h"
#include "core/core.h"
#include "plugins/common/op_table.h"
#include "plugins/common/host_ui.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

// The page's alert shows a native message and returns at once, as a page
// expects of alert in this shell. confirm stays the web view's own: the host
// answers the web view's script-dialog request with a native confirmation
// and hands the answer back before the page's code goes on. prompt is left
// as it is.
constexpr char kDialogScript[] = R"JS((function () {
  var nativeAlert = window.alert;
  window.alert = function (message) {
    var text = arguments.length ? String(message) : "", bridge = window.__RASU_INTERNALS__;
    if (bridge && typeof bridge.invoke === "function") {
      bridge.invoke("plugin:dialog|message", { message: text }).catch(function () {});
    } else {
      nativeAlert.call(window, text);
    }
  };
})();)JS";

// The results a message dialog can answer, first the accepting one, last the
// one that closing the dialog means.
Result<std::vector<std::string>> ButtonResults(const Json& args) {
  using R = Result<std::vector<std::string>>;
  const Json buttons = args.value("buttons", Json(nullptr));
  auto bad = [&] { return R::Error(InvalidArgs("message", "buttons", "unknown buttons " + buttons.dump())); };
  auto labels = [&](const Json& list, std::size_t n) -> R {
    if (!list.is_array() || list.size() != n) return bad();
    std::vector<std::string> out;
    for (const auto& l : list) {
      if (!l.is_string()) return bad();
      out.push_back(l.get<std::string>());
    }
    return out;
  };
  if (buttons.is_null()) {
    const Json ok = args.value("okButtonLabel", Json(nullptr));
    return std::vector<std::string>{ok.is_string() ? ok.get<std::string>() : "Ok"};
  }
  if (buttons == "Ok") return std::vector<std::string>{"Ok"};
  if (buttons == "OkCancel") return std::vector<std::string>{"Ok", "Cancel"};
  if (buttons == "YesNo") return std::vector<std::string>{"Yes", "No"};
  if (buttons == "YesNoCancel") return std::vector<std::string>{"Yes", "No", "Cancel"};
  if (buttons.is_object() && buttons.size() == 1) {
    if (buttons.contains("OkCustom") && buttons["OkCustom"].is_string()) {
      return std::vector<std::string>{buttons["OkCustom"].get<std::string>()};
    }
    if (buttons.contains("OkCancelCustom")) return labels(buttons["OkCancelCustom"], 2);
    if (buttons.contains("YesNoCancelCustom")) return labels(buttons["YesNoCancelCustom"], 3);
  }
  return bad();
}

class DialogPlugin : public OpTablePlugin {
 public:
  explicit DialogPlugin(Core& core) : OpTablePlugin("dialog"), core_(core) {
    Add("open", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(options, OptionsArg(args, "open"));
      RASU_TRY(directory, BoolOption(options, "open", "directory", false));
      RASU_TRY(answer, Show("open", options));
      if (answer.is_string()) {
        Allow(answer, directory);
      } else if (answer.is_array()) {
        for (const auto& path : answer) Allow(path, directory);
      } else if (!answer.is_null()) {
        return Result<Json>::Error("the open dialog answered " + answer.dump());
      }
      return answer;
    });
    Add("save", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(options, OptionsArg(args, "save"));
      RASU_TRY(answer, Show("save", options));
      if (!answer.is_string() && !answer.is_null()) return Result<Json>::Error("the save dialog answered " + answer.dump());
      Allow(answer, false);
      return answer;
    });
    Add("message", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(text, ReadStringArg(args, "message", "message"));
      (void)text;
      RASU_TRY(results, ButtonResults(args));
      RASU_TRY(answer, Show("message", args));
      if (answer.is_string()) return answer;
      if (answer == true) return Json(results.front());
      return Json(results.back());  // closed, or the cancelling button
    });
    for (const char* op : {"ask", "confirm"}) {
      Add(op, [this, op](const Json& args, const CallContext&) -> Result<Json> {
        RASU_TRY(text, ReadStringArg(args, op, "message"));
        (void)text;
        RASU_TRY(answer, Show(op, args));
        return Json(answer == true);
      });
    }
  }

  std::string PageScript() const override { return kDialogScript; }

 private:
  Result<Json> Show(const std::string& op, const Json& args) {
    RASU_TRY(ui, HostUi(core_, op));
    return ui->ShowDialog(op, args);
  }

  void Allow(const Json& path, bool directory) {
    if (path.is_string() && !path.get<std::string>().empty()) core_.permissions().AllowPickedPath(path.get<std::string>(), directory);
  }

  Core& core_;
};

}  // namespace

std::unique_ptr<Plugin> MakeDialogPlugin(Core& core) { return std::make_unique<DialogPlugin>(core); }

}  // namespace rasu
