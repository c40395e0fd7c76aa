// "app": what the page may ask about the application.
//   version → "0.1.10"      name → "라수"      identifier → "com.rasu.church"
//   shell_version → the version of this shell layer
//   bundle_type → null (the program is not one of the packaged installer kinds)
//   supports_multiple_windows → false (the shell shows the one main window)
//   register_listener / remove_listener → an error: the application events
//   they subscribe to (a mobile back button) do not exist on the desktop.
#include <memory>

#include "manifest/config.h"
#include "plugins/common/op_table.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

constexpr char kShellVersion[] = "1.0.0";

class AppPlugin : public OpTablePlugin {
 public:
  AppPlugin() : OpTablePlugin("app") {
    Add("version", [](const Json&, const CallContext&) -> Result<Json> { return Json(CompiledConfig().version); });
    Add("name", [](const Json&, const CallContext&) -> Result<Json> { return Json(CompiledConfig().product_name); });
    Add("identifier", [](const Json&, const CallContext&) -> Result<Json> { return Json(CompiledConfig().identifier); });
    Add("shell_version", [](const Json&, const CallContext&) -> Result<Json> { return Json(kShellVersion); });
    Add("bundle_type", [](const Json&, const CallContext&) -> Result<Json> { return Json(nullptr); });
    Add("supports_multiple_windows", [](const Json&, const CallContext&) -> Result<Json> { return Json(false); });
    for (const char* op : {"register_listener", "remove_listener"}) {
      Add(op, [op](const Json&, const CallContext&) -> Result<Json> {
        return Result<Json>::Error(std::string("plugin:app|") + op + ": this desktop shell has no application events to listen to");
      });
    }
  }
};

}  // namespace

std::unique_ptr<Plugin> MakeAppPlugin(Core&) { return std::make_unique<AppPlugin>(); }

}  // namespace rasu
