/*
 * Answers whether a call, a path or a shell program is permitted, refusing whatever no rule lets
 * through. Commands are looked up in the manifest's table and their grants matched to the caller;
 * paths are made canonical, then tested against the deny patterns, the picked paths and the allow
 * patterns; programs are checked argument by argument against a scope entry. The table, the scopes
 * and the open pattern are fixed in the constructor and read without a lock. The path variables
 * and picked paths can change later, so mu_ guards them: shared for checks, exclusive for the two
 * setters.
 */
#include "acl/permissions.h"

#include <fnmatch.h>

#include <algorithm>
#include <mutex>

#include "manifest/config.h"

namespace rasu {
namespace {

#if defined(__linux__)
constexpr std::string_view kPlatform = "linux";
#elif defined(__APPLE__)
constexpr std::string_view kPlatform = "macos";
#else
constexpr std::string_view kPlatform = "windows";
#endif

std::string Refusal(std::string_view cmd) { return "Command " + std::string(cmd) + " not allowed by ACL"; }

std::string ForbiddenPath(const std::string& path) { return "forbidden path: " + path; }

// Anchored at both ends. libstdc++ matches in linear time and constant stack
// with its polynomial mode; its default backtracking matcher recurses once
// per character and overflows the stack on long input.
std::optional<std::regex> CompileAnchored(const std::string& pattern) {
  auto flags = std::regex::ECMAScript;
#if defined(__GLIBCXX__)
  flags |= std::regex_constants::__polynomial;
#endif
  // A pattern that does not compile gives nothing, which both users turn into a refusal.
  // Back-references end up here too under libstdc++, as its polynomial mode rejects them.
  try {
    return std::regex("^" + pattern + "$", flags);
  } catch (const std::regex_error&) {
    return std::nullopt;
  }
}

// The patterns treat every Unicode white space as white space; the matcher
// knows only the ASCII ones, so the others become a plain space first.
std::string AsciiWhiteSpace(const std::string& text) {
  static const std::string_view kSpaces[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    // Each entry is several bytes long and becomes one space, so a three-byte one between two
    // ASCII letters turns five bytes into three. Near the end of the text the compared piece is
    // shorter than the entry and cannot match.
    for (std::string_view space : kSpaces) {
      if (text.compare(i, space.size(), space) == 0) {
        out += ' ';
        i += space.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

bool GlobAny(const std::vector<std::string>& patterns, const std::string& label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return fnmatch(p.c_str(), label.c_str(), 0) == 0; });
}

// Gives plain pattern texts the object form that scope entries have, so AnyPattern reads both
// kinds.
Json PathObjects(const std::vector<std::string>& patterns) {
  Json out = Json::array();
  for (const std::string& p : patterns) out.push_back(Json{{"path", p}});
  return out;
}

bool AnyPattern(const Json& objects, const std::string& canonical, const PathVariables& vars) {
  for (const Json& o : objects) {
    if (o.is_object() && o.contains("path") && o["path"].is_string() &&
        MatchesScopePattern(o["path"].get<std::string>(), canonical, vars)) {
      return true;
    }
  }
  return false;
}

}  // namespace

Permissions::Permissions() : Permissions(CompiledConfig()) {}

Permissions::Permissions(const AppConfig& config) : table_(config.acl) {
  if (auto fs = table_.global_scopes.find("fs"); fs != table_.global_scopes.end()) fs_scope_ = fs->second;
  // With the asset protocol off this scope stays empty, and ResolveAssetPath then accepts picked
  // paths alone.
  if (config.asset_protocol_enabled) asset_scope_.allow = PathObjects(config.asset_scope);
  const Json& shell = config.plugins.contains("shell") ? config.plugins["shell"] : Json();
  // Any other value of "open", a boolean included, leaves the pattern unset, and CheckShellOpen
  // then refuses every target.
  if (shell.is_object() && shell.contains("open") && shell["open"].is_string()) {
    open_pattern_ = CompileAnchored(shell["open"].get<std::string>());
  }
}

void Permissions::SetPathVariables(std::string home, std::string app_config) {
  std::unique_lock lock(mu_);
  vars_["$HOME"] = std::move(home);
  vars_["$APPCONFIG"] = std::move(app_config);
}

// An empty platform list means all platforms, while empty window and webview lists match nobody.
// One fitting label is enough: a grant for window "main" applies there whatever the webview is
// called.
bool Permissions::GrantApplies(const Grant& grant, const CallContext& ctx) const {
  if (!ctx.local || !grant.local) return false;
  if (!grant.platforms.empty() &&
      std::find(grant.platforms.begin(), grant.platforms.end(), kPlatform) == grant.platforms.end()) {
    return false;
  }
  return GlobAny(grant.windows, ctx.window) || GlobAny(grant.webviews, ctx.webview);
}

std::optional<std::string> Permissions::CheckCommand(std::string_view cmd, const CallContext& ctx) const {
  const std::string key(cmd);
  // Denials come first: a command both allowed and denied to this caller is refused. A denying
  // grant that does not apply to the caller has no effect.
  if (auto denied = table_.denied.find(key); denied != table_.denied.end()) {
    for (const Grant& g : denied->second) {
      if (GrantApplies(g, ctx)) return Refusal(cmd);
    }
  }
  auto allowed = table_.allowed.find(key);
  if (allowed == table_.allowed.end()) return Refusal(cmd);
  for (const Grant& g : allowed->second) {
    if (GrantApplies(g, ctx)) return std::nullopt;
  }
  return Refusal(cmd);
}

Result<std::string> Permissions::ResolveInScope(const std::string& path, const ScopeObjects& scope) const {
  auto canonical = CanonicalPath(path);
  if (!canonical.ok()) return Result<std::string>::Error(ForbiddenPath(path) + " (" + canonical.error() + ")");
  const std::string& c = canonical.value();
  std::shared_lock lock(mu_);
  // Deny patterns outrank a pick: a picked file under a denied folder is still refused. The lock
  // is needed already here because the patterns read vars_.
  if (AnyPattern(scope.deny, c, vars_)) return Result<std::string>::Error(ForbiddenPath(path));
  bool picked = std::any_of(picked_.begin(), picked_.end(),
                            [&](const PickedPath& p) { return IsSameOrBelow(p.path, c, p.directory); });
  if (picked || AnyPattern(scope.allow, c, vars_)) return c;
  return Result<std::string>::Error(ForbiddenPath(path));
}

Result<std::string> Permissions::ResolveFsPath(const std::string& path) const { return ResolveInScope(path, fs_scope_); }

Result<std::string> Permissions::ResolveAssetPath(const std::string& path) const {
  return ResolveInScope(path, asset_scope_);
}

std::optional<std::string> Permissions::CheckFsPath(const std::string& path) const {
  auto r = ResolveFsPath(path);
  if (r.ok()) return std::nullopt;
  return r.error();
}

std::optional<std::string> Permissions::CheckAssetPath(const std::string& path) const {
  auto r = ResolveAssetPath(path);
  if (r.ok()) return std::nullopt;
  return r.error();
}

void Permissions::AllowPickedPath(const std::string& path, bool directory) {
  auto canonical = CanonicalPath(path);
  // A path that cannot be made canonical is dropped silently. Picking the same one twice stores it
  // twice, which changes no answer.
  if (!canonical.ok()) return;
  std::unique_lock lock(mu_);
  picked_.push_back({canonical.take(), directory});
}

// Compares the text as given, without canonicalising it or looking at deny patterns, so a raw path
// may be missed, and a true answer alone does not mean ResolveFsPath accepts it.
bool Permissions::IsPickedPath(const std::string& canonical) const {
  std::shared_lock lock(mu_);
  return std::any_of(picked_.begin(), picked_.end(),
                     [&](const PickedPath& p) { return IsSameOrBelow(p.path, canonical, p.directory); });
}

std::optional<std::string> Permissions::CheckShellOpen(const std::string& target) const {
  if (!open_pattern_) return "the shell open pattern is not configured";
  // The match runs on the converted copy, while the refusal quotes the target as it came.
  if (std::regex_match(AsciiWhiteSpace(target), *open_pattern_)) return std::nullopt;
  return "not allowed to open " + target + ": it does not match the configured open pattern";
}

Result<ShellProgram> Permissions::ResolveShellProgram(std::string_view command, const std::string& name,
                                                      const Json& args, const CallContext& ctx) const {
  using R = Result<ShellProgram>;
  const std::string not_allowed = "program " + name + " is not allowed by the shell scope";
  // The scope entries of every grant of this command that applies to the caller.
  const Json* entry = nullptr;
  if (auto grants = table_.allowed.find("plugin:shell|" + std::string(command)); grants != table_.allowed.end()) {
    for (const Grant& g : grants->second) {
      if (!g.scope || !GrantApplies(g, ctx)) continue;
      auto scope = table_.command_scopes.find(*g.scope);
      if (scope == table_.command_scopes.end()) continue;
      // The loop over the grants runs on after an entry is found, because a deny entry in a later
      // grant still refuses the name. Among allow entries the first one wins.
      for (const Json& e : scope->second.deny) {
        if (e.is_object() && e.value("name", "") == name) return R::Error(not_allowed);
      }
      for (const Json& e : scope->second.allow) {
        if (entry == nullptr && e.is_object() && e.value("name", "") == name) entry = &e;
      }
    }
  }
  if (entry == nullptr || !(*entry)["cmd"].is_string() || entry->value("sidecar", false)) return R::Error(not_allowed);

  std::vector<std::string> given;
  // A single text counts as a list of one, and null as an empty list.
  if (args.is_string()) {
    given.push_back(args.get<std::string>());
  } else if (args.is_array()) {
    for (const Json& a : args) {
      if (!a.is_string()) return R::Error("arguments of " + name + " must be texts");
      given.push_back(a.get<std::string>());
    }
  } else if (!args.is_null()) {
    return R::Error("arguments of " + name + " must be a list of texts");
  }

  // An entry without "args" takes none. The counts must agree exactly: an entry of two items given
  // one text answers "takes 2 arguments, not 1".
  const Json expected = entry->value("args", Json::array());
  if (!expected.is_array()) return R::Error(not_allowed);
  if (given.size() != expected.size()) {
    return R::Error("program " + name + " takes " + std::to_string(expected.size()) + " arguments, not " +
                    std::to_string(given.size()));
  }
  ShellProgram out{(*entry)["cmd"].get<std::string>(), {}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Json& item = expected[i];
    const std::string mismatch = "argument " + std::to_string(i) + " of " + name + " is not allowed by the shell scope";
    if (item.is_string()) {
      if (given[i] != item.get<std::string>()) return R::Error(mismatch);
    } else if (item.is_object() && item.contains("validator") && item["validator"].is_string()) {
      // The validators carry their own anchors; anchoring again changes nothing.
      auto re = CompileAnchored(item["validator"].get<std::string>());
      // A validator that fails to compile refuses the argument as a mismatch.
      if (!re || !std::regex_match(given[i], *re)) return R::Error(mismatch);
    } else {
      // An item that is neither a text nor a validator refuses the program, whatever was given.
      return R::Error(not_allowed);
    }
    out.args.push_back(given[i]);
  }
  return out;
}

std::optional<std::string> Permissions::CheckShellProgram(const std::string& name, const Json& args) const {
  // Either command's scope is enough. When both fail, the text for "execute" is returned, even if
  // "spawn" failed for another reason.
  auto execute = ResolveShellProgram("execute", name, args);
  if (execute.ok() || ResolveShellProgram("spawn", name, args).ok()) return std::nullopt;
  return execute.error();
}

}  // namespace rasu
