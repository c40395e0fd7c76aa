/*
 * Routes page calls to plugins or application commands and takes both through start and exit.
 * plugins_ has no lock, so registration must be over before calls arrive. Invoke answers refusals
 * and unknown names on the calling thread and queues plugin work on plugin_pool_. Shutdown
 * interrupts long work and drains both pools before it takes anything down.
 */
#include "core/core.h"

#include <algorithm>

#include "core/dispatcher.h"
#include "platform/folders.h"

namespace rasu {

Environment Environment::FromSystem() {
  Environment env;
  if (auto home = ProfileFolder(); home.ok()) env.home = home.value();
  if (auto cfg = RoamingAppFolder(); cfg.ok()) env.app_config = cfg.value();
  return env;
}

// databases_ reads env_, not env, which has been moved from by then; this relies on env_ being
// declared first in the class.
Core::Core(Environment env, UiBackend* ui, std::size_t threads)
    : env_(std::move(env)), ui_(ui), databases_(env_.app_config),
      pool_(std::make_unique<ThreadPool>(threads)),
      plugin_pool_(std::make_unique<ThreadPool>(threads)) {
  permissions_.SetPathVariables(env_.home, env_.app_config);
  // Page SQL may write a backup only where the user chose it in a dialog.
  databases_.AllowAttachOf([this](const std::string& real) { return permissions_.IsPickedPath(real); });
}

Core::~Core() { Shutdown(); }

void Core::Register(std::unique_ptr<Plugin> plugin) {
  std::string name = plugin->name();
  // FindPlugin returns the first match, so the old plugin must go; its replacement joins the end
  // of the order.
  plugins_.erase(std::remove_if(plugins_.begin(), plugins_.end(),
                                [&](const std::unique_ptr<Plugin>& p) { return p->name() == name; }),
                 plugins_.end());
  plugins_.push_back(std::move(plugin));
}

Status Core::InitPlugins(const Json& settings) {
  for (auto& plugin : plugins_) {
    Json own = nullptr;
    // The const operator[] needs an existing key, hence contains() first.
    if (settings.is_object() && settings.contains(plugin->name())) own = settings[plugin->name()];
    Status s = plugin->Init(own);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Plugin* Core::FindPlugin(const std::string& name) const {
  for (const auto& p : plugins_) {
    if (p->name() == name) return p.get();
  }
  return nullptr;
}

std::vector<std::string> Core::PageScripts() const {
  std::vector<std::string> out;
  for (const auto& p : plugins_) {
    std::string s = p->PageScript();
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

void Core::Invoke(std::string cmd, Json args, CallContext ctx, ReplyFn reply) {
  static constexpr std::string_view kPrefix = "plugin:";
  if (std::string_view(cmd).substr(0, kPrefix.size()) == kPrefix) {
    if (auto denied = permissions_.CheckCommand(cmd, ctx)) {
      reply(Reply::Err(*denied));
      return;
    }
    std::string rest = cmd.substr(kPrefix.size());
    // "plugin:a|b|c" gives name "a" and op "b|c". Without a bar the whole rest is the name and op
    // stays empty, which is answered as not found.
    auto bar = rest.find('|');
    std::string name = rest.substr(0, bar);
    std::string op = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    Plugin* plugin = FindPlugin(name);
    if (plugin == nullptr || op.empty()) {
      reply(Reply::Err("Command " + cmd + " not found"));
      return;
    }
    // The task holds a bare plugin pointer; it stays valid because Shutdown waits for this pool
    // while plugins_ still owns the plugin.
    plugin_pool_->Post([plugin, op = std::move(op), args = std::move(args), ctx = std::move(ctx),
                        reply = std::move(reply)]() mutable { plugin->Handle(op, args, ctx, std::move(reply)); });
    return;
  }
  Invocation inv{std::move(cmd), std::move(args), std::move(reply)};
  // A false return leaves inv whole, so its reply and cmd can still be used below.
  if (!command_dispatcher(inv, *this)) {
    inv.reply(Reply::Err("Command " + inv.cmd + " not found"));
  }
}

void Core::Shutdown() {
  if (shut_down_.exchange(true)) return;
  for (auto& plugin : plugins_) plugin->Interrupt();
  // A long write must not hold the end of the app: it stops now and is
  // rolled back whole.
  databases_.InterruptAll();
  pool_->WaitIdle();
  plugin_pool_->WaitIdle();
  // Last registered goes first, and the databases are still open while the plugins end.
  for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) (*it)->Shutdown();
  databases_.CloseAll();
}

}  // namespace rasu
