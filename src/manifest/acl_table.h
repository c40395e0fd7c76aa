// The resolved permission table: which "plugin:" commands page code may call,
// from which windows, with which scopes. Built once from the capability sets
// and the permission catalogue (manifest/resolve_permissions.h) and never changed afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace rasu {

// One reason a command may be called: a permission of a capability set.
struct Grant {
  // Pages of the application's own origin. Remote origins are never granted.
  bool local = true;
  std::vector<std::string> windows;   // glob patterns of window labels
  std::vector<std::string> webviews;  // glob patterns of web-view labels
  // Number of the command scope this grant carries, if any.
  std::optional<int> scope;
  // Operating systems the grant applies on ("linux", "windows", "macos");
  // empty means every one.
  std::vector<std::string> platforms;
  std::string capability;  // the set it came from, for diagnostics
};

// Scope objects: the plugin decides what they mean (shell programs, paths).
struct ScopeObjects {
  Json allow = Json::array();
  Json deny = Json::array();
};

struct AclTable {
  // Keyed by "plugin:{namespace}|{command}".
  std::map<std::string, std::vector<Grant>> allowed;
  std::map<std::string, std::vector<Grant>> denied;
  // Keyed by scope number (1, 2, ...), attached to grants.
  std::map<int, ScopeObjects> command_scopes;
  // Keyed by namespace ("fs"): applies to every command of that plugin.
  std::map<std::string, ScopeObjects> global_scopes;
};

}  // namespace rasu
