// "webview": the page's web view, carried out by the host
// (UiBackend::WebviewOp) under the page-side names.
//   set_webview_zoom {label?, value}: value must be a finite number above 0
//   get_all_webviews, webview_position, webview_size,
//   internal_toggle_devtools {label?}
#include <cmath>
#include <memory>

#include "core/args.h"
#include "core/core.h"
#include "plugins/common/op_table.h"
#include "plugins/common/ui_forward.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

constexpr const char* kWebviewOps[] = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size",
};

class WebviewPlugin : public OpTablePlugin {
 public:
  explicit WebviewPlugin(Core& core) : OpTablePlugin("webview") {
    for (const char* op : kWebviewOps) {
      Add(op, [&core, op](const Json& args, const CallContext& ctx) {
        return ForwardToUi(core, &UiBackend::WebviewOp, op, args, ctx.webview);
      });
    }
    Add("set_webview_zoom", [&core](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(value, ReadArg(args, "set_webview_zoom", "value"));
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0) {
        return Result<Json>::Error("zoom factor must be a finite number greater than 0, not " + value.dump());
      }
      return ForwardToUi(core, &UiBackend::WebviewOp, "set_webview_zoom", args, ctx.webview);
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> MakeWebviewPlugin(Core& core) { return std::make_unique<WebviewPlugin>(core); }

}  // namespace rasu
