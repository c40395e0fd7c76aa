// A plugin adds page-side operations "plugin:{name}|{op}".
#pragma once

#include <string>

#include "acl/call_context.h"
#include "common/json.h"
#include "common/status.h"
#include "core/reply.h"

namespace rasu {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Called once at start-up, in registration order, with the plugin's own
  // section of the manifest's plugin settings (null when there is none).
  virtual Status Init(const Json& settings) {
    (void)settings;
    return Status::Ok();
  }
  // Runs on a worker thread after the permission check passed. Must call
  // reply exactly once (possibly later, from another thread).
  virtual void Handle(const std::string& op, const Json& args, const CallContext& ctx, ReplyFn reply) = 0;
  // A script the host injects into every page before its own scripts.
  virtual std::string PageScript() const { return {}; }
  // Called first when the application exits, before the core waits for the
  // calls still running: long work (a download) stops here so that closing
  // the window is not held up by it.
  virtual void Interrupt() {}
  // Called when the application exits, after every running call ended.
  virtual void Shutdown() {}
};

}  // namespace rasu
