// "webview": the page's web view, carried out by the host
// (UiBackend::WebviewOp) under the page-side names.
//   set_webview_zoom {label?, value}: value must be a finite number above 0
//   get_all_webviews, webview_position, webview_size,
//   internal_toggle_devtools {label?}
//   print_document {label?, html, landscape?}: prints the HTML document in a
//     hidden web view of the host's own (never in the page), answering
//     "printed" or "cancelled" once the print is over; html must be a
//     non-empty text of at most kMaxPrintHtml bytes, landscape a boolean
#include <cmath>
#include <memory>

#include "common/args.h"
#include "core/core.h"
#include "plugins/common/op_table.h"
#include "plugins/common/ui_forward.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

constexpr const char* kWebviewOps[] = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size",
};

// A register of tens of thousands of rows is a few tens of MiB at most.
constexpr std::size_t kMaxPrintHtml = 64u << 20;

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
    Add("print_document", [&core](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(html, ReadArg(args, "print_document", "html"));
      if (!html.is_string() || html.get_ref<const std::string&>().empty()) {
        return Result<Json>::Error("the document to print must be a non-empty text");
      }
      if (html.get_ref<const std::string&>().size() > kMaxPrintHtml) {
        return Result<Json>::Error("the document to print is larger than 64 MiB");
      }
      if (auto l = args.find("landscape"); l != args.end() && !l->is_boolean()) {
        return Result<Json>::Error("landscape must be true or false, not " + l->dump());
      }
      return ForwardToUi(core, &UiBackend::WebviewOp, "print_document", args, ctx.webview);
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> MakeWebviewPlugin(Core& core) { return std::make_unique<WebviewPlugin>(core); }

}  // namespace rasu
