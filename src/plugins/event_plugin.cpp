// "event": events between the page and the shell.
//   listen {event, target?, handler}  → a listener id (number)
//   unlisten {event, eventId}         → null
//   emit {event, payload?}            → null; delivered to the page
//   emit_to {target, event, payload?} → null; delivered when the target is
//                                       any window or the calling window
// The page's bridge keeps the handlers and calls those of an event when the
// host delivers it (UiBackend::EmitToPage); this side keeps the listener
// list so that the host knows which events the page handles itself.
// Targets: a label text, or {kind: "Any" | "AnyLabel" | "Window" | "Webview"
// | "WebviewWindow", label?}.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/args.h"
#include "core/core.h"
#include "plugins/common/events.h"
#include "plugins/common/op_table.h"
#include "plugins/common/host_ui.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

struct Listener {
  std::string event;
  std::string window;
};

// Letters, digits, '-', '/', ':' and '_', at least one.
Result<std::string> EventName(const Json& args, const std::string& op) {
  auto name = ReadStringArg(args, op, "event");
  if (!name.ok()) return name;
  bool ok = !name.value().empty();
  for (char c : name.value()) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '/' || c == ':' || c == '_';
    ok = ok && allowed;
  }
  if (!ok) {
    return Result<std::string>::Error("event names may contain only letters, digits, '-', '/', ':' and '_': " +
                                      Json(name.value()).dump());
  }
  return name;
}

// The window label an event target names; empty for any window.
Result<std::string> TargetLabel(const Json& target, const std::string& op) {
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object()) {
    std::string kind = target.value("kind", std::string());
    if (kind == "Any") return std::string();
    if ((kind == "AnyLabel" || kind == "Window" || kind == "Webview" || kind == "WebviewWindow") &&
        target.contains("label") && target["label"].is_string()) {
      return target["label"].get<std::string>();
    }
  }
  return Result<std::string>::Error(InvalidArgs(op, "target", "unknown event target " + target.dump()));
}

class EventPlugin : public OpTablePlugin {
 public:
  explicit EventPlugin(Core& core) : OpTablePlugin("event"), core_(core) {
    Add("listen", [this](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(event, EventName(args, "listen"));
      RASU_TRY(handler, ReadArg(args, "listen", "handler"));
      (void)handler;  // the page's bridge keeps it
      std::lock_guard<std::mutex> lock(mu_);
      std::uint64_t id = next_id_++;
      listeners_[id] = Listener{event, ctx.window};
      return Json(id);
    });
    Add("unlisten", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(event, EventName(args, "unlisten"));
      RASU_TRY(id, ReadArg(args, "unlisten", "eventId"));
      if (!id.is_number_unsigned()) return Result<Json>::Error(InvalidArgs("unlisten", "eventId", TypeMismatch(id, "u32")));
      std::lock_guard<std::mutex> lock(mu_);
      auto it = listeners_.find(id.get<std::uint64_t>());
      // Removing a listener that is already gone is not an error: the page
      // may unlisten after a reload dropped it.
      if (it != listeners_.end() && it->second.event == event) listeners_.erase(it);
      return Json(nullptr);
    });
    Add("emit", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(event, EventName(args, "emit"));
      return Deliver(event, args);
    });
    Add("emit_to", [this](const Json& args, const CallContext& ctx) -> Result<Json> {
      RASU_TRY(event, EventName(args, "emit_to"));
      RASU_TRY(target, ReadArg(args, "emit_to", "target"));
      RASU_TRY(label, TargetLabel(target, "emit_to"));
      // The shell shows one window; an event for another label reaches no one.
      if (!label.empty() && label != ctx.window) return Json(nullptr);
      return Deliver(event, args);
    });
  }

  bool ListensTo(std::string_view event, std::string_view window) const {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [id, l] : listeners_) {
      if (l.event == event && l.window == window) return true;
    }
    return false;
  }

  void Forget(std::string_view window) {
    std::lock_guard<std::mutex> lock(mu_);
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second.window == window; });
  }

 private:
  Result<Json> Deliver(const std::string& event, const Json& args) {
    RASU_TRY(ui, HostUi(core_, "emit"));
    ui->EmitToPage(event, args.value("payload", Json(nullptr)));
    return Json(nullptr);
  }

  Core& core_;
  mutable std::mutex mu_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Listener> listeners_;
};

EventPlugin* Find(const Core& core) { return dynamic_cast<EventPlugin*>(core.FindPlugin("event")); }

}  // namespace

bool PageListensTo(const Core& core, std::string_view event, std::string_view window) {
  EventPlugin* plugin = Find(core);
  return plugin != nullptr && plugin->ListensTo(event, window);
}

void ForgetPageListeners(const Core& core, std::string_view window) {
  if (EventPlugin* plugin = Find(core)) plugin->Forget(window);
}

std::unique_ptr<Plugin> MakeEventPlugin(Core& core) { return std::make_unique<EventPlugin>(core); }

}  // namespace rasu
