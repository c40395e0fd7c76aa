// The configuration compiled into the shell. Nothing here is read from a
// file, the environment or the command line at run time: it is built from the
// manifest files embedded at build time (manifest/, see manifest/embedded.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/status.h"
#include "manifest/acl_table.h"

namespace rasu {

struct WindowConfig {
  std::string label = "main";
  std::string url = "/dashboard";
  std::string title;
  int width = 1400;
  int height = 900;
  int min_width = 900;
  int min_height = 600;
  bool center = true;
  bool maximized = true;
  bool drag_drop_enabled = false;
  bool zoom_hotkeys_enabled = false;
};

// What the app plugin answers about the package.
struct PackageInfo {
  std::string name;
  std::string version;  // "0.1.10"
  int version_major = 0;
  int version_minor = 0;
  int version_patch = 0;
  std::string authors;
  std::string description;
  std::string internal_name;  // "rasu-desktop"
};

// Used only when building or running in development.
struct BuildConfig {
  std::string dev_url;        // "http://localhost:3000/dashboard"
  std::string frontend_dist;  // relative to manifest/
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  // The content security policy before the shell adds script hashes: seven
  // directives joined by "; ".
  std::string csp;
  // The page script that freezes built-in prototypes is not injected.
  bool freeze_prototype = false;
  // The asset server adds the served script hashes to "script-src".
  bool add_script_hashes = true;
  // Local-file serving at the asset origin (manifest/origins.h): path
  // patterns with $HOME / $APPCONFIG; dialog-picked paths join at run time.
  bool asset_protocol_enabled = true;
  std::vector<std::string> asset_scope;
  // Settings per plugin name: {"shell": {"open": pattern}, "sql": {"preload":
  // ["sqlite:rasu.db"]}, "updater": {"endpoints": [...], "pubkey": ...,
  // "windows": {"installMode": "passive"}}}.
  Json plugins = Json::object();
  BuildConfig build;
  // Installer and launcher icons, relative to manifest/; the launcher entry.
  std::vector<std::string> bundle_icons;
  std::string desktop_file;
  PackageInfo package;
  // Default window icon: 16x16, RGBA, 8 bits per channel, rows top to
  // bottom (1,024 bytes of constant data).
  std::string_view window_icon_rgba;
  static constexpr int kWindowIconSize = 16;
  // The capability sets as stored (one object each, in the manifest's order),
  // the permission catalogue, and the table resolved from both.
  Json capabilities = Json::array();
  Json permission_catalog = Json::object();
  AclTable acl;
};

// Builds the configuration from the embedded manifest files. Fails only when
// an embedded constant is malformed.
Result<AppConfig> BuildAppConfig();

// The configuration of this build, built on first use. A malformed embedded
// constant ends the process with status 101.
const AppConfig& CompiledConfig();

}  // namespace rasu
