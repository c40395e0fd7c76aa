// "webview": the page's web view, carried out by the host's web-view
// operations (core/ui_backend.h). Each window holds one web view of its own
// label. Every operation takes {label?}: the calling web view when absent.
//   set_webview_zoom {label?, value}: value must be a finite number above 0
//   get_all_webviews [{label, windowLabel}], webview_position {x, y},
//   webview_size {width, height} (physical pixels)
//   internal_toggle_devtools: the developer tools are off; does nothing
//   print_document {label?, html, landscape?, margin?}: prints the HTML
//     document in a hidden web view of the host's own (never in the page) on
//     A4, answering "printed" or "cancelled" once the print is over; html
//     must be a non-empty text of at most kMaxPrintHtml bytes, landscape a
//     boolean, margin the margin of every side in millimetres (a number from
//     0 to kMaxPrintMarginMm, 0 when absent)
#include <cmath>
#include <memory>

#include "common/args.h"
#include "core/core.h"
#include "plugins/common/host_ui.h"
#include "plugins/common/op_table.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

// A register of tens of thousands of rows is a few tens of MiB at most.
constexpr std::size_t kMaxPrintHtml = 64u << 20;

class WebviewPlugin : public OpTablePlugin {
 public:
  explicit WebviewPlugin(Core& core) : OpTablePlugin("webview"), core_(core) {
    On("get_all_webviews", [](UiBackend& ui, const std::string&, const Json&) -> Result<Json> {
      Json list = Json::array();
      for (const std::string& label : ui.WindowLabels()) list.push_back(Json{{"label", label}, {"windowLabel", label}});
      return list;
    });
    On("webview_size", [](UiBackend& ui, const std::string& label, const Json&) -> Result<Json> {
      RASU_TRY(state, ui.ReadWebview(label));
      return SizeJson(state.size);
    });
    On("webview_position", [](UiBackend& ui, const std::string& label, const Json&) -> Result<Json> {
      RASU_TRY(state, ui.ReadWebview(label));
      return PositionJson(state.position);
    });
    On("internal_toggle_devtools", [](UiBackend&, const std::string&, const Json&) -> Result<Json> {
      return Json(nullptr);
    });
    On("set_webview_zoom", [](UiBackend& ui, const std::string& label, const Json& args) -> Result<Json> {
      RASU_TRY(value, ReadArg(args, "set_webview_zoom", "value"));
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0) {
        return Result<Json>::Error("zoom factor must be a finite number greater than 0, not " + value.dump());
      }
      RASU_CHECK(ui.SetWebviewZoom(label, value.get<double>()));
      return Json(nullptr);
    });
    On("print_document", [](UiBackend& ui, const std::string& label, const Json& args) -> Result<Json> {
      RASU_TRY(html, ReadArg(args, "print_document", "html"));
      if (!html.is_string() || html.get_ref<const std::string&>().empty()) {
        return Result<Json>::Error("the document to print must be a non-empty text");
      }
      if (html.get_ref<const std::string&>().size() > kMaxPrintHtml) {
        return Result<Json>::Error("the document to print is larger than 64 MiB");
      }
      auto landscape = args.find("landscape");
      if (landscape != args.end() && !landscape->is_boolean()) {
        return Result<Json>::Error("landscape must be true or false, not " + landscape->dump());
      }
      PrintPaper paper;
      paper.landscape = landscape != args.end() && landscape->get<bool>();
      if (auto margin = args.find("margin"); margin != args.end()) {
        if (!margin->is_number() || !std::isfinite(margin->get<double>()) || margin->get<double>() < 0 ||
            margin->get<double>() > kMaxPrintMarginMm) {
          return Result<Json>::Error("margin must be a number of millimetres from 0 to 50, not " + margin->dump());
        }
        paper.margin_mm = margin->get<double>();
      }
      RASU_TRY(outcome, ui.PrintDocument(label, html.get_ref<const std::string&>(), paper));
      return Json(outcome == PrintOutcome::kPrinted ? "printed" : "cancelled");
    });
  }

 private:
  // Adds `op`, run with the host and the web view the call names.
  template <typename Fn>
  void On(const char* op, Fn fn) {
    Add(op, [this, op, fn](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(ui, HostUi(core_, op));
      const Json& given = args.is_object() ? args : kNoArgs;
      RASU_TRY(label, TargetLabel(*ui, given, op, ctx.webview, "webview"));
      return fn(*ui, label, given);
    });
  }

  static inline const Json kNoArgs = Json::object();
  Core& core_;
};

}  // namespace

std::unique_ptr<Plugin> MakeWebviewPlugin(Core& core) { return std::make_unique<WebviewPlugin>(core); }

}  // namespace rasu
