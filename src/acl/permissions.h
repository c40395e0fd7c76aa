// The resolved permission table and scopes that every "plugin:" call from a
// page is checked against.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/call_context.h"
#include "core/json.h"

namespace rasu {

class Permissions {
 public:
  // Empty when the call is allowed; otherwise the refusal text
  // "Command {cmd} not allowed by ACL".
  std::optional<std::string> CheckCommand(std::string_view cmd, const CallContext& ctx) const;

  // File-system scope: empty when `path` may be used by the fs plugin,
  // otherwise the refusal text. Paths are normalised ("." and "..") and
  // existing ones resolved through symlinks before matching; NUL is refused.
  std::optional<std::string> CheckFsPath(const std::string& path) const;
  // Scope of the local-file serving (asset origin).
  std::optional<std::string> CheckAssetPath(const std::string& path) const;
  // A path picked in a native open or save dialog joins the fs and asset
  // scopes until the process ends (a picked folder with everything below it).
  void AllowPickedPath(const std::string& path, bool directory);

  // Shell plugin: the open pattern of the plugin settings.
  std::optional<std::string> CheckShellOpen(const std::string& target) const;
  // Shell plugin: execute/spawn of a named program with its arguments; only
  // what a scope entry names may run.
  std::optional<std::string> CheckShellProgram(const std::string& name, const Json& args) const;
};

}  // namespace rasu
