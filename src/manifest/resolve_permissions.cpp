/*
 * Expands the permission identifiers of the capability sets into per-command grants and denials.
 * The catalogue is first parsed into manifests, where generated permissions and sets come before
 * the written ones that may replace them. For each capability entry, Expand then follows sets down
 * to single permissions, and ResolvePermissions records one grant or denial per command, with any
 * scope attached to the grants or merged into the plugin's global scope. The first malformed or
 * unknown item ends the whole resolution with an error, so no partial table is returned.
 */
#include "manifest/resolve_permissions.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace rasu {
namespace {

// `allow` and `deny` hold command names. Whether `allow` is empty also decides where `scope` ends
// up: with the grants of those commands, or in the plugin's global scope.
struct Permission {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  ScopeObjects scope;
};

// Permissions and sets are looked up by the same kind of name. Expand tries sets first, so a set
// hides a permission that shares its name.
struct Manifest {
  std::map<std::string, Permission> permissions;
  std::map<std::string, std::vector<std::string>> sets;
};

using Catalog = std::map<std::string, Manifest>;

// Used only for permission names: the command "read_file" gives "allow-read-file", while the
// command itself keeps its underscores.
std::string Dashed(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, since an empty text matches at each position and the loop would
// not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

Result<std::vector<std::string>> Strings(const Json& value, const std::string& what) {
  std::vector<std::string> out;
  // Callers pass null for an absent key, so leaving a list out means the same as an empty one.
  if (value.is_null()) return out;
  if (!value.is_array()) return Result<std::vector<std::string>>::Error(what + " must be a list of texts");
  for (const Json& item : value) {
    if (!item.is_string()) return Result<std::vector<std::string>>::Error(what + " must be a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Checks only that the value is a list. The items go through unread, because their meaning belongs
// to the plugin.
Result<Json> ObjectList(const Json& value, const std::string& what) {
  if (value.is_null()) return Json::array();
  if (!value.is_array()) return Result<Json>::Error(what + " must be a list");
  return value;
}

Result<Permission> ParsePermission(const Json& value, const std::string& what) {
  if (!value.is_object()) return Result<Permission>::Error(what + " must be an object");
  Permission p;
  auto allow = Strings(value.value("allow", Json()), what + ".allow");
  if (!allow.ok()) return Result<Permission>::Error(allow.error());
  auto deny = Strings(value.value("deny", Json()), what + ".deny");
  if (!deny.ok()) return Result<Permission>::Error(deny.error());
  p.allow = allow.take();
  p.deny = deny.take();
  Json scope = value.value("scope", Json::object());
  if (!scope.is_object()) return Result<Permission>::Error(what + ".scope must be an object");
  auto sa = ObjectList(scope.value("allow", Json()), what + ".scope.allow");
  if (!sa.ok()) return Result<Permission>::Error(sa.error());
  auto sd = ObjectList(scope.value("deny", Json()), what + ".scope.deny");
  if (!sd.ok()) return Result<Permission>::Error(sd.error());
  p.scope.allow = sa.take();
  p.scope.deny = sd.take();
  return p;
}

Result<Manifest> ParseManifest(const std::string& key, const Json& value) {
  using R = Result<Manifest>;
  if (!value.is_object()) return R::Error("catalogue entry " + key + " must be an object");
  Manifest m;
  auto commands = Strings(value.value("commands", Json()), key + ".commands");
  if (!commands.ok()) return R::Error(commands.error());
  // Each command yields a pair: "read_file" gives "allow-read-file", which allows it, and
  // "deny-read-file", which denies it.
  for (const std::string& cmd : commands.value()) {
    m.permissions["allow-" + Dashed(cmd)].allow = {cmd};
    m.permissions["deny-" + Dashed(cmd)].deny = {cmd};
  }
  const Json perms = value.value("permissions", Json::object());
  if (!perms.is_object()) return R::Error(key + ".permissions must be an object");
  for (const auto& [name, body] : perms.items()) {
    auto p = ParsePermission(body, key + ".permissions." + name);
    if (!p.ok()) return R::Error(p.error());
    // Replaces a generated permission of the same name entirely, commands included, which is why
    // this loop runs after the generated pairs are in place.
    m.permissions[name] = p.take();
  }
  // Path-only permissions and sets generated for every scope directory.
  const Json dirs = value.value("scopeDirectories", Json::object());
  const Json forms = value.value("scopeForms", Json::object());
  const Json dir_sets = value.value("directorySets", Json::object());
  if (!dirs.is_object() || !forms.is_object() || !dir_sets.is_object()) {
    return R::Error(key + ": scopeDirectories, scopeForms and directorySets must be objects");
  }
  // Combines each directory with each form. With two path variables and two suffixes, one form
  // yields 2 x 2 = 4 path objects for that directory.
  for (const auto& [dir, vars_json] : dirs.items()) {
    auto vars = Strings(vars_json, key + ".scopeDirectories." + dir);
    if (!vars.ok()) return R::Error(vars.error());
    for (const auto& [form, suffixes_json] : forms.items()) {
      auto suffixes = Strings(suffixes_json, key + ".scopeForms." + form);
      if (!suffixes.ok()) return R::Error(suffixes.error());
      // Finds an existing permission or creates an empty one. The paths are appended, so a
      // permission written above under this name keeps its commands and gains the paths.
      Permission& p = m.permissions[ReplaceAll(form, "{dir}", dir)];
      for (const std::string& var : vars.value()) {
        for (const std::string& suffix : suffixes.value()) p.scope.allow.push_back(Json{{"path", var + suffix}});
      }
    }
    for (const auto& [set, members_json] : dir_sets.items()) {
      auto members = Strings(members_json, key + ".directorySets." + set);
      if (!members.ok()) return R::Error(members.error());
      // Appends as well: a set name without "{dir}" resolves to the same set for each directory
      // and collects the members of them all.
      auto& out = m.sets[ReplaceAll(set, "{dir}", dir)];
      for (const std::string& member : members.value()) out.push_back(ReplaceAll(member, "{dir}", dir));
    }
  }
  const Json sets = value.value("sets", Json::object());
  if (!sets.is_object()) return R::Error(key + ".sets must be an object");
  for (const auto& [name, members_json] : sets.items()) {
    auto members = Strings(members_json, key + ".sets." + name);
    if (!members.ok()) return R::Error(members.error());
    // Assigns rather than appends, so a written set replaces one generated from the directories.
    m.sets[name] = members.take();
  }
  if (value.contains("default")) {
    auto members = Strings(value["default"], key + ".default");
    if (!members.ok()) return R::Error(members.error());
    // Stored last, so it takes precedence over a "default" entry under "sets".
    m.sets["default"] = members.take();
  }
  return m;
}

// Accepts lower-case letters, digits, "-" and "_", and refuses an empty name. The colon is allowed
// for manifest keys alone, because of "core:window".
bool ValidName(std::string_view s, bool colon_allowed) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || (colon_allowed && c == ':');
    if (!ok) return false;
  }
  return true;
}

// "fs:allow-open" -> {"fs", "allow-open"}; "core:window:allow-close" ->
// {"core:window", "allow-close"}; "core:default" -> {"core", "default"}.
Result<std::pair<std::string, std::string>> SplitIdentifier(const std::string& id) {
  using R = Result<std::pair<std::string, std::string>>;
  auto colon = id.find(':');
  if (colon == std::string::npos) return R::Error("malformed permission identifier: " + id);
  std::string manifest = id.substr(0, colon);
  std::string name = id.substr(colon + 1);
  // Only "core" has nested manifests. Elsewhere a second colon stays in the name, so "fs:a:b"
  // leaves "a:b", which the check below refuses.
  if (manifest == "core") {
    auto second = name.find(':');
    if (second != std::string::npos) {
      manifest = "core:" + name.substr(0, second);
      name = name.substr(second + 1);
    }
  }
  if (!ValidName(manifest, true) || !ValidName(name, false)) return R::Error("malformed permission identifier: " + id);
  return std::make_pair(manifest, name);
}

// `permission` points into the catalogue, which must stay alive and unchanged while the expansion
// is in use.
struct Expanded {
  std::string manifest;
  const Permission* permission;
};

// Walks depth first and appends permissions to `out` in member order. Duplicates are kept: a
// permission reached through two sets appears twice and later gives two grants. `stack` holds the
// sets now being expanded, from the outermost to the current one.
Status Expand(const Catalog& catalog, const std::string& id, std::vector<std::string>& stack,
              std::vector<Expanded>& out) {
  // Without this check, two sets naming each other would recurse until the stack overflows.
  if (std::find(stack.begin(), stack.end(), id) != stack.end()) {
    return Status::Error("permission set " + id + " contains itself");
  }
  auto split = SplitIdentifier(id);
  if (!split.ok()) return Status::Error(split.error());
  const auto& [manifest_key, name] = split.value();
  auto m = catalog.find(manifest_key);
  if (m == catalog.end()) return Status::Error("unknown permission " + id);
  if (auto set = m->second.sets.find(name); set != m->second.sets.end()) {
    stack.push_back(id);
    for (const std::string& member : set->second) {
      // A member without a colon belongs to the same manifest: "allow-open" inside "fs" becomes
      // "fs:allow-open". One with a colon is already a full identifier and may lead to another
      // manifest.
      std::string full = member.find(':') == std::string::npos ? manifest_key + ":" + member : member;
      Status s = Expand(catalog, full, stack, out);
      if (!s.ok()) return s;
    }
    // Taken off so that a sibling may include this set again; only a set within itself is an
    // error. The failure return above skips this, as the caller gives up the whole resolution
    // then.
    stack.pop_back();
    return Status::Ok();
  }
  auto p = m->second.permissions.find(name);
  if (p == m->second.permissions.end()) return Status::Error("unknown permission " + id);
  out.push_back({manifest_key, &p->second});
  return Status::Ok();
}

// "core:window" -> "window"; plugins keep their name.
std::string Namespace(const std::string& manifest) {
  // Strips the five characters of "core:". Plain "core" has no colon and stays as it is.
  return manifest.rfind("core:", 0) == 0 ? manifest.substr(5) : manifest;
}

void Append(Json& to, const Json& from) {
  for (const Json& item : from) to.push_back(item);
}

}  // namespace

Result<AclTable> ResolvePermissions(const Json& catalog_json, const std::vector<Json>& capabilities) {
  using R = Result<AclTable>;
  if (!catalog_json.is_object()) return R::Error("the permission catalogue must be an object");
  Catalog catalog;
  for (const auto& [key, value] : catalog_json.items()) {
    auto m = ParseManifest(key, value);
    if (!m.ok()) return R::Error(m.error());
    catalog[key] = m.take();
  }

  // Pointers let the sets be sorted without copying them or changing the caller's order.
  std::vector<const Json*> sets;
  for (const Json& cap : capabilities) {
    if (!cap.is_object() || !cap.contains("identifier") || !cap["identifier"].is_string()) {
      return R::Error("a capability set needs a text identifier");
    }
    sets.push_back(&cap);
  }
  // Sorting by identifier makes scope numbers and grant order independent of the order in which
  // sets with different identifiers arrive; sets with equal identifiers keep theirs.
  std::stable_sort(sets.begin(), sets.end(), [](const Json* a, const Json* b) {
    return (*a)["identifier"].get<std::string>() < (*b)["identifier"].get<std::string>();
  });

  AclTable table;
  int next_scope = 1;
  for (const Json* cap_ptr : sets) {
    const Json& cap = *cap_ptr;
    const std::string cap_id = cap["identifier"].get<std::string>();
    const Json remote = cap.value("remote", Json());
    // Absent, null and an empty list all mean no remote origins; anything else stops the
    // resolution.
    if (!(remote.is_null() || (remote.is_array() && remote.empty()))) {
      return R::Error("capability " + cap_id + ": remote origins are not supported");
    }
    // Holds what the grants of this capability have in common; it is copied for each permission
    // below.
    Grant base;
    base.capability = cap_id;
    base.local = cap.value("local", true);
    auto windows = Strings(cap.value("windows", Json()), cap_id + ".windows");
    auto webviews = Strings(cap.value("webviews", Json()), cap_id + ".webviews");
    auto platforms = Strings(cap.value("platforms", Json()), cap_id + ".platforms");
    if (!windows.ok()) return R::Error(windows.error());
    if (!webviews.ok()) return R::Error(webviews.error());
    if (!platforms.ok()) return R::Error(platforms.error());
    base.windows = windows.take();
    base.webviews = webviews.take();
    base.platforms = platforms.take();
    const Json entries = cap.value("permissions", Json::array());
    if (!entries.is_array()) return R::Error("capability " + cap_id + ": permissions must be a list");

    for (const Json& entry : entries) {
      std::string id;
      // Scope objects written on the entry itself. They are added to each permission the
      // identifier expands to, so on a set they reach all of its members.
      Json extra_allow = Json::array();
      Json extra_deny = Json::array();
      if (entry.is_string()) {
        id = entry.get<std::string>();
      } else if (entry.is_object() && entry.contains("identifier") && entry["identifier"].is_string()) {
        id = entry["identifier"].get<std::string>();
        auto a = ObjectList(entry.value("allow", Json()), cap_id + ": " + id + ".allow");
        auto d = ObjectList(entry.value("deny", Json()), cap_id + ": " + id + ".deny");
        if (!a.ok()) return R::Error(a.error());
        if (!d.ok()) return R::Error(d.error());
        extra_allow = a.take();
        extra_deny = d.take();
      } else {
        return R::Error("capability " + cap_id + ": a permission entry needs an identifier");
      }
      std::vector<Expanded> expanded;
      std::vector<std::string> stack;
      Status s = Expand(catalog, id, stack, expanded);
      if (!s.ok()) return R::Error("capability " + cap_id + ": " + s.message());

      for (const Expanded& e : expanded) {
        const Permission& p = *e.permission;
        const std::string ns = Namespace(e.manifest);
        // A copy, because other entries may expand to the same catalogue permission and must not
        // see this entry's extra objects.
        ScopeObjects scope = p.scope;
        Append(scope.allow, extra_allow);
        Append(scope.deny, extra_deny);
        Grant grant = base;
        if (!scope.allow.empty() || !scope.deny.empty()) {
          // A permission that allows commands gets a scope number of its own, shared by those
          // commands: if the first scoped one allows two commands, both grants carry 1 and the
          // next scoped permission gets 2. One that allows none has no grant to carry a number, so
          // its objects widen the plugin's global scope.
          if (!p.allow.empty()) {
            grant.scope = next_scope;
            table.command_scopes[next_scope++] = std::move(scope);
          } else {
            ScopeObjects& global = table.global_scopes[ns];
            Append(global.allow, scope.allow);
            Append(global.deny, scope.deny);
          }
        }
        // Appends, so a command allowed by several permissions keeps one grant for each. "close"
        // of "core:window" is stored under "plugin:window|close".
        for (const std::string& cmd : p.allow) table.allowed["plugin:" + ns + "|" + cmd].push_back(grant);
        // Made from `base` rather than `grant`, so a denial carries no scope number.
        Grant denial = base;
        for (const std::string& cmd : p.deny) table.denied["plugin:" + ns + "|" + cmd].push_back(denial);
      }
    }
  }
  return table;
}

}  // namespace rasu
