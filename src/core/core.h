// The shell's core: plugins, the permission check, the application command
// dispatcher and the worker pool. It knows no transport; a host (the GTK app
// or the stdio test host) hands it page calls and carries the replies back.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "acl/call_context.h"
#include "acl/dropped_files.h"
#include "acl/permissions.h"
#include "common/json.h"
#include "core/plugin.h"
#include "core/reply.h"
#include "core/thread_pool.h"
#include "core/ui_backend.h"
#include "sql/registry.h"

namespace rasu {

// Folders resolved once at start. An empty string means the system did not
// report the folder; commands that need it answer "unknown path".
struct Environment {
  std::string home;        // profile folder
  std::string app_config;  // application configuration folder
  static Environment FromSystem();
};

class Core {
 public:
  Core(Environment env, UiBackend* ui, std::size_t threads = 8);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Adds a plugin; a plugin of the same name registered earlier is removed.
  void Register(std::unique_ptr<Plugin> plugin);
  // Initialises the plugins in registration order with their settings
  // (settings is the manifest's "plugins" object). Stops at the first failure.
  Status InitPlugins(const Json& settings);
  // Handles one page call: "plugin:{name}|{op}" after the permission check,
  // anything else through the application command dispatcher. `reply` is
  // called exactly once, usually from a worker thread.
  void Invoke(std::string cmd, Json args, CallContext ctx, ReplyFn reply);
  // Interrupts the SQL running on every database (a write in progress is
  // rolled back whole), waits for running tasks, shuts plugins down, closes
  // databases. Only the first call does anything.
  void Shutdown();

  const Environment& env() const { return env_; }
  UiBackend* ui() const { return ui_; }
  // Application commands run here.
  ThreadPool& pool() { return *pool_; }
  // Plugin operations run here, apart from the commands, so that a page's
  // own SQL (say the COMMIT of a transaction it opened) is never queued
  // behind write commands that wait for that very transaction to end.
  ThreadPool& plugin_pool() { return *plugin_pool_; }
  DatabaseRegistry& databases() { return databases_; }
  Permissions& permissions() { return permissions_; }
  const Permissions& permissions() const { return permissions_; }
  // Files dropped onto the window in this run (recorded by the host).
  DroppedFiles& dropped_files() { return dropped_files_; }
  // Scripts of all plugins, in registration order.
  std::vector<std::string> PageScripts() const;
  Plugin* FindPlugin(const std::string& name) const;

 private:
  Environment env_;
  UiBackend* ui_;
  DatabaseRegistry databases_;
  Permissions permissions_;
  DroppedFiles dropped_files_{permissions_};
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::unique_ptr<ThreadPool> pool_;
  std::unique_ptr<ThreadPool> plugin_pool_;
  std::atomic<bool> shut_down_{false};
};

}  // namespace rasu
