// The resolved permission table and scopes that every "plugin:" call from a
// page is checked against. The table comes from the compiled-in manifest and
// never changes; the only run-time additions are the paths the user picks in
// native open and save dialogs. All methods may be called from any thread.
#pragma once

#include <optional>
#include <regex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "acl/call_context.h"
#include "acl/path_scope.h"
#include "common/json.h"
#include "common/status.h"
#include "manifest/acl_table.h"

namespace rasu {

struct AppConfig;

// A program a shell scope entry allows, with its checked argument list.
struct ShellProgram {
  std::string program;
  std::vector<std::string> args;
};

class Permissions {
 public:
  // The table and settings of the compiled-in manifest.
  Permissions();
  explicit Permissions(const AppConfig& config);
  Permissions(const Permissions&) = delete;
  Permissions& operator=(const Permissions&) = delete;

  // The folders behind $HOME and $APPCONFIG (empty: unknown, nothing under
  // that variable is in scope). Set once by the core at start.
  void SetPathVariables(std::string home, std::string app_config);

  // Empty when the call is allowed; otherwise the refusal text
  // "Command {cmd} not allowed by ACL". Pages of a remote origin, and
  // windows no grant names, are allowed nothing.
  std::optional<std::string> CheckCommand(std::string_view cmd, const CallContext& ctx) const;

  // File-system scope: empty when `path` may be used by the fs plugin,
  // otherwise the refusal text. Paths are normalised ("." and "..") and
  // existing ones resolved through symlinks before matching; NUL is refused.
  std::optional<std::string> CheckFsPath(const std::string& path) const;
  // The same check, answering the canonical path the plugin should touch
  // (so that no symlink can be swapped in between check and use).
  Result<std::string> ResolveFsPath(const std::string& path) const;
  // Scope of the local-file serving (asset origin).
  std::optional<std::string> CheckAssetPath(const std::string& path) const;
  Result<std::string> ResolveAssetPath(const std::string& path) const;
  // A path picked in a native open or save dialog joins the fs and asset
  // scopes until the process ends (a picked folder with everything below it).
  void AllowPickedPath(const std::string& path, bool directory);
  // True when a canonical path is a picked file or lies in a picked folder.
  bool IsPickedPath(const std::string& canonical) const;

  // Shell plugin: the open pattern of the plugin settings, anchored at both
  // ends. Empty when `target` may be opened, otherwise the refusal text.
  std::optional<std::string> CheckShellOpen(const std::string& target) const;
  // Shell plugin: execute/spawn of a named program with its arguments; only
  // what a scope entry names may run. Accepts an entry of either command.
  std::optional<std::string> CheckShellProgram(const std::string& name, const Json& args) const;
  // The program and argument list for `command` ("execute" or "spawn") and
  // the scope entry `name`, from the command scopes of the grants that match
  // the caller; `args` are the page's arguments (a list of texts).
  Result<ShellProgram> ResolveShellProgram(std::string_view command, const std::string& name, const Json& args,
                                           const CallContext& ctx = {}) const;

  const AclTable& table() const { return table_; }

 private:
  bool GrantApplies(const Grant& grant, const CallContext& ctx) const;
  Result<std::string> ResolveInScope(const std::string& path, const ScopeObjects& scope) const;

  AclTable table_;
  ScopeObjects fs_scope_;
  ScopeObjects asset_scope_;
  std::optional<std::regex> open_pattern_;

  struct PickedPath {
    std::string path;  // canonical
    bool directory;
  };
  mutable std::shared_mutex mu_;
  PathVariables vars_;
  std::vector<PickedPath> picked_;
};

}  // namespace rasu
