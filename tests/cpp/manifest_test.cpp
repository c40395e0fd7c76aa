// The compiled-in manifest: identity, window, policy text, plugin settings,
// package information, window icon, and the permission table resolved from
// the capability files.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "manifest/config.h"
#include "manifest/embedded.h"
#include "manifest/origins.h"
#include "manifest/resolve_permissions.h"
#include "test_dirs.h"

namespace rasu {
namespace {

// The tests below read the one compiled-in configuration through this short name and compare it
// with values written out by hand, with the manifest sources on disk, or with a separately written
// grant table. The resolver tests at the end instead pass small catalogs and capabilities to
// ResolvePermissions, to check how it fails and how it sorts scopes. A deliberate manifest change
// therefore usually needs a matching change here.
const AppConfig& C() { return CompiledConfig(); }

TEST(ManifestTest, IdentityAndMainWindowAreTheBuiltInConstants) {
  EXPECT_EQ(C().product_name, "라수");
  EXPECT_EQ(C().version, "0.1.10");
  EXPECT_EQ(C().identifier, "com.rasu.church");
  const WindowConfig& w = C().window;
  // The label is more than a name: the grants in the resolved table are given to the window
  // "main", so changing it here alone would leave the window without its permissions.
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "/dashboard");
  EXPECT_EQ(w.title, "라수 — 교회 행정 워크스페이스");
  EXPECT_EQ(w.width, 1400);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.min_width, 900);
  EXPECT_EQ(w.min_height, 600);
  EXPECT_TRUE(w.center);
  EXPECT_TRUE(w.maximized);
  EXPECT_FALSE(w.drag_drop_enabled);
  EXPECT_FALSE(w.zoom_hotkeys_enabled);
  EXPECT_EQ(C().build.dev_url, "http://localhost:3000/dashboard");
}

TEST(ManifestTest, PolicyHasItsDirectivesInOrderWithTheShellOrigins) {
  // The adjacent literals join into one string, so order and spacing count too. The space that
  // ends a piece separates it from the next one; without it two sources or directives would run
  // together.
  EXPECT_EQ(C().csp,
            "default-src 'self'; "
            "script-src 'self' 'unsafe-inline' 'unsafe-eval'; "
            "style-src 'self' 'unsafe-inline'; "
            "img-src 'self' rasu-asset: rasu-asset://localhost https://img.youtube.com https://*.supabase.co data: "
            "blob:; "
            "connect-src 'self' https://*.supabase.co wss://*.supabase.co; "
            "font-src 'self' data:; "
            "media-src 'self' rasu-asset: rasu-asset://localhost blob:; "
            // The HWP studio's frame comes from the kit origin.
            "frame-src 'self' rasu://kit");
  // The policy above spells its origins out as text. These checks tie each origin constant to its
  // scheme and host constants, so that one cannot be changed without the other.
  EXPECT_EQ(std::string(kAssetOrigin), std::string(kAssetScheme) + "://" + kAssetHost);
  EXPECT_EQ(std::string(kAppOrigin), std::string(kAppScheme) + "://" + kAppHost);
  EXPECT_EQ(std::string(kKitOrigin), std::string(kAppScheme) + "://" + kKitHost);
  EXPECT_FALSE(C().freeze_prototype);
  EXPECT_TRUE(C().add_script_hashes);
}

TEST(ManifestTest, AssetScopeIsLimitedToThePhotosFolder) {
  EXPECT_TRUE(C().asset_protocol_enabled);
  // Comparing the whole list also catches a second pattern that would widen the scope.
  EXPECT_EQ(C().asset_scope, std::vector<std::string>{"$APPCONFIG/photos/**"});
}

TEST(ManifestTest, PluginSettingsCarryOpenPatternPreloadAndUpdater) {
  const Json& p = C().plugins;
  std::vector<std::string> keys;
  for (const auto& [k, v] : p.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"shell", "sql", "updater"}));

  const std::string open = p["shell"]["open"];
  // The outermost parentheses delimit the raw string; the next pair belongs to the pattern. It
  // accepts a web address without white space, or an absolute path ending in the one calendar
  // bundle. In "/home/u/com.rasu.church/external-calendar/rasu-calendar.mcpb" the first slash
  // matches the root, "home/u" the free middle part, and the rest the fixed ending. Both slash
  // directions are accepted.
  EXPECT_EQ(open,
            R"((https?://[^\s]+|(?:[A-Za-z]:[\\/]|/)[^\r\n]*[\\/]com\.rasu\.church[\\/]external-calendar[\\/]rasu-calendar\.mcpb))");
  EXPECT_EQ(open.size(), 114u);
  EXPECT_EQ(p["sql"], (Json{{"preload", Json::array({"sqlite:rasu.db"})}}));

  const Json& u = p["updater"];
  // This must stop the test on failure, because the next line reads element 0.
  ASSERT_EQ(u["endpoints"].size(), 1u);
  const std::string endpoint = u["endpoints"][0];
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(endpoint.rfind("https://", 0), 0u) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/updates/latest.json")) << endpoint;
  EXPECT_EQ(u["windows"]["installMode"], "passive");

  // The key is base64 of a two-line minisign public key text.
  const std::string pubkey = u["pubkey"];
  EXPECT_EQ(pubkey.size(), 152u);
  // Decoded data is shorter than its base64 text, here at most 152 / 4 * 3 = 114 bytes, so a
  // buffer of the encoded length is large enough.
  std::string text(pubkey.size(), '\0');
  std::size_t len = 0;
  // The first null argument means that no characters are ignored, so a stray space or line break
  // in the key fails. With no end pointer given, text left over after the base64 also fails.
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), pubkey.data(),
                              pubkey.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  // Without this cut the unused zero bytes would stay behind the decoded text and be read as part
  // of a line.
  text.resize(len);
  std::istringstream lines(text);
  std::string comment, key, extra;
  std::getline(lines, comment);
  std::getline(lines, key);
  EXPECT_EQ(comment.rfind("untrusted comment: ", 0), 0u) << comment;
  // 56 base64 characters carry 42 bytes, the size of a minisign public key with its algorithm mark
  // and key id.
  EXPECT_EQ(key.size(), 56u) << key;
  // A final line break or an empty third line is accepted; a third line with text is not.
  EXPECT_FALSE(std::getline(lines, extra) && !extra.empty());
}

TEST(ManifestTest, PackageInformationParsesTheVersion) {
  const PackageInfo& pkg = C().package;
  EXPECT_EQ(pkg.name, "라수");
  EXPECT_EQ(pkg.version, "0.1.10");
  EXPECT_EQ(pkg.version_major, 0);
  EXPECT_EQ(pkg.version_minor, 1);
  // The patch number 10 shows that a part with two digits is read as a whole number.
  EXPECT_EQ(pkg.version_patch, 10);
  EXPECT_FALSE(pkg.authors.empty());
  EXPECT_EQ(pkg.description, "라수 — AI 교회 행정 워크스페이스 (데스크탑)");
  EXPECT_EQ(pkg.internal_name, "rasu-desktop");
}

TEST(ManifestTest, WindowIconIsSixteenSquareRgbaWithFourClearPixels) {
  const std::string_view icon = C().window_icon_rgba;
  ASSERT_EQ(icon.size(), 16u * 16u * 4u);
  int clear = 0;
  // Each pixel takes four bytes with alpha last, so alpha sits at 3, 7, 11 and so on. The
  // comparison adds 1 for each fully transparent pixel.
  for (std::size_t i = 3; i < icon.size(); i += 4) clear += icon[i] == 0;
  EXPECT_EQ(clear, 4);
}

// Reads a file of the source tree in binary, so bytes compare exactly. A file that cannot be
// opened gives an empty string, which then fails the comparison with real content instead of
// throwing.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::filesystem::path(RASU_SOURCE_DIR) / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ManifestTest, LauncherEntryAndIconsAgreeWithThePackage) {
  const std::string desktop = ReadSource("manifest/" + C().desktop_file);
  // The line breaks on both sides make the whole line match: "GenericName=" cannot pass for
  // "Name=", nor can a longer value.
  EXPECT_NE(desktop.find("\nName=" + C().product_name + "\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nComment=" + C().package.description + "\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=rasu\n"), std::string::npos) << desktop;
  for (const std::string& icon : C().bundle_icons) {
    // The first eight bytes are the PNG signature, so a renamed file of another format fails.
    EXPECT_EQ(ReadSource("manifest/" + icon).substr(0, 8), "\x89PNG\r\n\x1a\n") << icon;
  }
}

// A program built before a manifest file was edited fails here, since its embedded copy no longer
// equals the file on disk.
TEST(ManifestTest, EmbeddedFilesAreTheCurrentManifestFiles) {
  int capabilities = 0;
  for (const EmbeddedFile& f : EmbeddedManifestFiles()) {
    // Entries with this prefix are not looked up in the manifest folder.
    if (f.name.rfind("build:", 0) == 0) continue;
    EXPECT_EQ(f.data, ReadSource("manifest/" + std::string(f.name))) << f.name;
    capabilities += f.name.rfind("capabilities/", 0) == 0;
  }
  EXPECT_EQ(capabilities, 7);
  ASSERT_EQ(C().capabilities.size(), 7u);
  std::vector<std::string> order;
  for (const Json& set : C().capabilities) order.push_back(set["identifier"]);
  // The list pins the order of the capability sets as well as their names.
  EXPECT_EQ(order, (std::vector<std::string>{"default", "codex-calendar-install", "claude-calendar-install",
                                             "document-folder-files", "webview-zoom", "calendar-bridge-files",
                                             "document-print"}));
}

// ---------------------------------------------------------------------------
// The resolved table, written out independently of the capability files.

// Per namespace: command names; a suffix "*N" gives N grants, ":S" a grant
// carrying command scope S (so "execute:2*" means a scoped and an unscoped one).
const std::map<std::string, std::vector<std::string>> kExpectedGrants = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "shell_version", "version"}},
    {"dialog", {"message*4", "open*2", "save*2"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs",
     {"exists*2", "mkdir*2", "open*2", "read", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "remove", "rename", "scope-app-index", "scope-app-recursive", "stat", "watch",
      "write*2", "write_file"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"shell", {"execute:2*", "open", "spawn:1*"}},
    {"sql",
     {"apply_schema", "backup_database", "close", "execute", "export_encrypted", "load", "select*2", "stage_restore"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "print_document", "set_webview_zoom", "webview_position",
      "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position", "destroy",
      "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
      "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
      "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"}},
};

// key -> the sorted scope numbers of its grants (nullopt for none).
std::map<std::string, std::multiset<std::optional<int>>> Expected() {
  // A multiset keeps equal entries, so four unscoped grants differ from one, while their order
  // does not matter.
  std::map<std::string, std::multiset<std::optional<int>>> out;
  for (const auto& [ns, entries] : kExpectedGrants) {
    // Taken by value because the suffix is cut off below and the table is constant.
    for (std::string e : entries) {
      std::multiset<std::optional<int>> grants;
      // The colon must be tested first, since "execute:2*" also contains a star. Taken as a star
      // entry, it would leave nothing after the star and stoi would throw.
      if (auto colon = e.find(':'); colon != std::string::npos) {
        // stoi stops at the star, so "2*" gives 2. The unscoped grant is then added, which makes
        // the entry stand for two grants.
        grants.insert(std::stoi(e.substr(colon + 1)));
        grants.insert(std::nullopt);
        e = e.substr(0, colon);
      } else if (auto star = e.find('*'); star != std::string::npos) {
        // "message*4" inserts four grants without a scope.
        for (int i = std::stoi(e.substr(star + 1)); i > 0; --i) grants.insert(std::nullopt);
        e = e.substr(0, star);
      } else {
        grants.insert(std::nullopt);
      }
      // Builds the key in the table's own form, for example "plugin:shell|execute".
      out["plugin:" + ns + "|" + e] = grants;
    }
  }
  return out;
}

TEST(ResolvedTableTest, AllowsExactlyTheExpected131KeysWithTheirGrants) {
  const AclTable& t = C().acl;
  auto expected = Expected();
  // Checks the handwritten table first: a name listed twice in one namespace would overwrite
  // itself and lower the count.
  ASSERT_EQ(expected.size(), 131u);
  std::map<std::string, std::multiset<std::optional<int>>> actual;
  for (const auto& [key, grants] : t.allowed) {
    // A key enters this map with its first grant, so only keys that really grant something are
    // compared.
    for (const Grant& g : grants) actual[key].insert(g.scope);
  }
  EXPECT_EQ(actual.size(), 131u);
  for (const auto& [key, grants] : expected) {
    auto it = actual.find(key);
    if (it == actual.end()) {
      ADD_FAILURE() << "missing " << key;
      // Goes on to the next key, so one run reports all missing keys and the end iterator is not
      // read.
      continue;
    }
    EXPECT_EQ(it->second, grants) << key;
  }
  // The loop above finds missing or different keys; this one finds keys granted beyond the
  // expected table.
  for (const auto& [key, grants] : actual) EXPECT_TRUE(expected.count(key)) << "unexpected " << key;
  EXPECT_TRUE(t.denied.empty());
}

TEST(ResolvedTableTest, EveryGrantIsLocalForTheMainWindowOnly) {
  for (const auto& [key, grants] : C().acl.allowed) {
    for (const Grant& g : grants) {
      EXPECT_TRUE(g.local) << key;
      EXPECT_EQ(g.windows, std::vector<std::string>{"main"}) << key;
      EXPECT_TRUE(g.webviews.empty()) << key;
      // Only the two installer scopes are limited to one platform.
      if (g.scope) EXPECT_EQ(g.platforms, std::vector<std::string>{"windows"}) << key;
      else EXPECT_TRUE(g.platforms.empty()) << key;
    }
  }
}

// The numbers used here are the ones grants carry: "spawn:1*" in the table above refers to the
// Claude entry and "execute:2*" to the Codex entry. Renumbering the scopes means changing both
// places.
TEST(ResolvedTableTest, CommandScopesAreTheTwoInstallerEntries) {
  const AclTable& t = C().acl;
  ASSERT_EQ(t.command_scopes.size(), 2u);
  const Json& claude = t.command_scopes.at(1).allow;
  const Json& codex = t.command_scopes.at(2).allow;
  ASSERT_EQ(claude.size(), 1u);
  ASSERT_EQ(codex.size(), 1u);
  EXPECT_EQ(claude[0]["name"], "install-claude-calendar");
  EXPECT_EQ(claude[0]["cmd"], "claude-desktop.exe");
  EXPECT_EQ(claude[0]["sidecar"], false);
  // The validator is pinned by its length only, so an edit that keeps the length goes unnoticed
  // here.
  EXPECT_EQ(claude[0]["args"][0]["validator"].get<std::string>().size(), 92u);
  EXPECT_EQ(codex[0]["name"], "install-codex-calendar");
  EXPECT_EQ(codex[0]["cmd"], "powershell.exe");
  EXPECT_EQ(codex[0]["args"].size(), 6u);
  EXPECT_EQ(codex[0]["args"][5]["validator"].get<std::string>().size(), 100u);
  EXPECT_TRUE(t.command_scopes.at(1).deny.empty());
  EXPECT_TRUE(t.command_scopes.at(2).deny.empty());
}

TEST(ResolvedTableTest, GlobalScopeIsExactlyTheConfigAndDocumentFolders) {
  const AclTable& t = C().acl;
  ASSERT_EQ(t.global_scopes.size(), 1u);
  const ScopeObjects& fs = t.global_scopes.at("fs");
  // Each folder needs two entries, one for the folder itself and one for what lies below it.
  // Comparing the full array makes an extra path fail.
  EXPECT_EQ(fs.allow, (Json::array({Json{{"path", "$APPCONFIG"}}, Json{{"path", "$APPCONFIG/**"}},
                                    Json{{"path", "$HOME/라수"}}, Json{{"path", "$HOME/라수/**"}}})));
  EXPECT_TRUE(fs.deny.empty());
}

// ---------------------------------------------------------------------------
// Resolution of malformed input fails instead of granting something.

TEST(ResolverTest, MalformedOrUnknownIdentifiersAndUnsupportedSetsFail) {
  // The catalog declares one command, "read", and two sets that contain each other. "allow-read"
  // is not listed, yet it resolves below because it follows from the command; "allow-write" has no
  // such command.
  const Json catalog = {
      {"fs", {{"commands", Json::array({"read"})}, {"sets", {{"loop", Json::array({"loop2"})}, {"loop2", Json::array({"loop"})}}}}},
  };
  // Builds a capability that is valid apart from what the caller passes in. Fields in extra are
  // added or replace the defaults, so {"windows", "main"} turns the list into a plain string.
  auto set = [](Json permissions, Json extra = Json::object()) {
    Json s = {{"identifier", "x"}, {"windows", Json::array({"main"})}, {"permissions", std::move(permissions)}};
    for (auto& [k, v] : extra.items()) s[k] = v;
    return s;
  };
  const std::vector<std::pair<const char*, Json>> cases = {
      {"no colon", set(Json::array({"fsallow-read"}))},
      {"empty name", set(Json::array({"fs:"}))},
      {"upper case", set(Json::array({"fs:Allow-Read"}))},
      {"unknown plugin", set(Json::array({"nope:allow-read"}))},
      {"unknown permission", set(Json::array({"fs:allow-write"}))},
      {"set cycle", set(Json::array({"fs:loop"}))},
      {"entry without identifier", set(Json::array({Json{{"allow", Json::array()}}}))},
      {"remote origins", set(Json::array({"fs:allow-read"}), {{"remote", Json::array({"https://example.org"})}})},
      {"windows not a list", set(Json::array({"fs:allow-read"}), {{"windows", "main"}})},
  };
  for (const auto& [name, capability] : cases) {
    // Each capability is resolved alone, so one failure cannot hide that another was accepted.
    EXPECT_FALSE(ResolvePermissions(catalog, {capability}).ok()) << name;
  }
  // The counterpart to the failures: the same helper and catalog succeed with a good identifier,
  // so the cases above fail because of what they change.
  EXPECT_TRUE(ResolvePermissions(catalog, {set(Json::array({"fs:allow-read"}))}).ok());
}

TEST(ResolverTest, ScopedPermissionWithoutCommandsJoinsTheGlobalScope) {
  // The permission "scope" is an empty object, so it names no commands, while "allow-read" stands
  // for the command "read". The capability below gives each of them a path, to show where the two
  // paths end up.
  const Json catalog = {{"fs", {{"commands", Json::array({"read"})}, {"permissions", {{"scope", Json::object()}}}}}};
  Json cap = {{"identifier", "a"},
              {"windows", Json::array({"main"})},
              {"permissions",
               Json::array({Json{{"identifier", "fs:scope"}, {"allow", Json::array({Json{{"path", "$HOME/x"}}})}},
                            Json{{"identifier", "fs:allow-read"}, {"allow", Json::array({Json{{"path", "$HOME/y"}}})}}})}};
  auto t = ResolvePermissions(catalog, {cap});
  ASSERT_TRUE(t.ok()) << t.error();
  // Only "$HOME/x" becomes global. "$HOME/y" came with a command, so it must stay limited to that
  // command.
  EXPECT_EQ(t.value().global_scopes.at("fs").allow, Json::array({Json{{"path", "$HOME/x"}}}));
  ASSERT_EQ(t.value().allowed.at("plugin:fs|read").size(), 1u);
  // The grant holds a number, not the paths: numbering starts at 1, and the next line looks the
  // paths up under it.
  EXPECT_EQ(t.value().allowed.at("plugin:fs|read")[0].scope, 1);
  EXPECT_EQ(t.value().command_scopes.at(1).allow, Json::array({Json{{"path", "$HOME/y"}}}));
}

}  // namespace
}  // namespace rasu
