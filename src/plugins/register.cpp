/*
 * Builds each plugin on the same `core` and hands it over as a unique_ptr; a separate factory
 * makes a placeholder that answers calls with an error.
 */
#include "core/core.h"
#include "plugins/plugins.h"

namespace rasu {

void RegisterPlugins(Core& core) {
  core.Register(MakePathPlugin(core));
  core.Register(MakeEventPlugin(core));
  core.Register(MakeWindowPlugin(core));
  core.Register(MakeWebviewPlugin(core));
  core.Register(MakeAppPlugin(core));
  core.Register(MakeResourcesPlugin(core));
  core.Register(MakeSqlPlugin(core));
  core.Register(MakeShellPlugin(core));
  core.Register(MakeFsPlugin(core));
  core.Register(MakeDialogPlugin(core));
  core.Register(MakeUpdaterPlugin(core));
}

namespace {
class UnavailablePlugin : public Plugin {
 public:
  // Copies the text, so the caller's pointer need not outlive the plugin; it must not be null.
  explicit UnavailablePlugin(const char* name) : name_(name) {}
  std::string name() const override { return name_; }
  // Replies before returning; name "x" and op "y" give "plugin:x|y is not available in this
  // build".
  void Handle(const std::string& op, const Json&, const CallContext&, ReplyFn reply) override {
    reply(Reply::Err("plugin:" + name_ + "|" + op + " is not available in this build"));
  }

 private:
  std::string name_;
};
}  // namespace

std::unique_ptr<Plugin> MakeUnavailablePlugin(const char* name) { return std::make_unique<UnavailablePlugin>(name); }

}  // namespace rasu
