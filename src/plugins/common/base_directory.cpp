/*
 * Turns a folder number or name from the page into a BaseDirectory, and that into a path. Each
 * folder comes from the Environment, an environment variable, user-dirs.dirs or the running
 * executable, and helpers add fixed parts below it. Nothing is created or checked for existence,
 * and failure travels as an error Result through the nested helpers.
 */
#include "plugins/common/base_directory.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "common/args.h"
#include "common/path_text.h"
#include "platform/folders.h"

namespace rasu {
namespace {

// Lower-case names in the order of the BaseDirectory numbers: index i stands for number i + 1. A
// folder added to the enum needs its name at the same place here.
constexpr std::array<const char*, 23> kNames = {
    "audio", "cache", "config", "data", "localdata", "document", "download", "picture",
    "public", "video", "resource", "temp", "appconfig", "appdata", "applocaldata", "appcache",
    "applog", "desktop", "executable", "font", "home", "runtime", "template",
};

using R = Result<std::string>;

// Turns an empty path, which means not determined, into the error, so callers never get an empty
// string as a folder.
R Known(const std::string& path) {
  if (path.empty()) return R::Error(kUnknownPath);
  return path;
}

// An absolute folder from the environment variable, else `fallback` below home.
R XdgFolder(const char* var, const Environment& env, const char* fallback) {
  // A relative value counts as unset, so the result does not depend on the working directory.
  const char* v = std::getenv(var);
  if (v != nullptr && v[0] == '/') return std::string(v);
  if (env.home.empty()) return R::Error(kUnknownPath);
  return AppendPath(env.home, fallback);
}

// The folder is derived from app_config by dropping its last component, so it follows whatever the
// Environment was given and reads no variable itself.
R ConfigFolder(const Environment& env) {
  auto parent = ParentPath(env.app_config);
  if (!parent.ok() || parent.value().empty()) return R::Error(kUnknownPath);
  return parent;
}

// XDG_{name}_DIR from user-dirs.dirs: "$HOME/..." or an absolute path.
R UserFolder(const char* name, const Environment& env) {
  auto config = ConfigFolder(env);
  if (!config.ok() || env.home.empty()) return R::Error(kUnknownPath);
  std::ifstream in(AppendPath(config.value(), "user-dirs.dirs"));
  const std::string key = std::string("XDG_") + name + "_DIR=";
  std::string line;
  std::string found;
  // The whole file is read, so the last usable line for the key wins.
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Commented-out lines fail this test, because the key must be the first text after the blanks.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Music" becomes "/home/u/Music": the 5 characters of "$HOME" are
    // replaced and the rest is kept.
    if (value.rfind("$HOME", 0) == 0) {
      found = NormalizePath(env.home + value.substr(5));
    } else if (IsAbsolutePath(value)) {
      found = NormalizePath(value);
    }
  }
  // Drops a trailing slash, but the length test keeps the root folder "/" whole.
  if (found.size() > 1 && found.back() == '/') found.pop_back();
  return Known(found);
}

// An error in base passes through unchanged, so calls can be nested without checks between them.
R Below(R base, const char* rest) {
  if (!base.ok()) return base;
  return AppendPath(base.value(), rest);
}

R ExecutableFolder() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink cuts a long path silently and adds no NUL, so a completely filled buffer is treated
  // as a failure, and the length comes from n.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return R::Error(kUnknownPath);
  buf.resize(static_cast<std::size_t>(n));
  return ParentPath(buf);
}

}  // namespace

Result<BaseDirectory> ParseBaseDirectory(const Json& value, const std::string& op, const std::string& key) {
  using RB = Result<BaseDirectory>;
  if (value.is_number_integer()) {
    long long n = value.get<long long>();
    // Numbers start at 1, so 0 and anything above 23 fall through to the error below.
    if (n >= 1 && n <= static_cast<long long>(kNames.size())) return static_cast<BaseDirectory>(n);
  } else if (value.is_string()) {
    std::string name = value.get<std::string>();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      // "AppConfig" is lowered to "appconfig", found at index 12, and gives number 13, kAppConfig.
      if (name == kNames[i]) return static_cast<BaseDirectory>(i + 1);
    }
  }
  return RB::Error(InvalidArgs(op, key, "unknown base directory " + value.dump()));
}

Result<std::string> ResolveBaseDirectory(BaseDirectory dir, const Environment& env) {
  switch (dir) {
    case BaseDirectory::kHome: return Known(env.home);
    case BaseDirectory::kAppConfig: return Known(env.app_config);
    case BaseDirectory::kConfig: return ConfigFolder(env);
    case BaseDirectory::kData:
    // Both names give the same folder here, as do the two application folders below.
    case BaseDirectory::kLocalData: return XdgFolder("XDG_DATA_HOME", env, ".local/share");
    case BaseDirectory::kAppData:
    case BaseDirectory::kAppLocalData: return Below(XdgFolder("XDG_DATA_HOME", env, ".local/share"), kAppIdentifier);
    case BaseDirectory::kAppLog:
      return Below(Below(XdgFolder("XDG_DATA_HOME", env, ".local/share"), kAppIdentifier), "logs");
    case BaseDirectory::kFont: return Below(XdgFolder("XDG_DATA_HOME", env, ".local/share"), "fonts");
    case BaseDirectory::kCache: return XdgFolder("XDG_CACHE_HOME", env, ".cache");
    case BaseDirectory::kAppCache: return Below(XdgFolder("XDG_CACHE_HOME", env, ".cache"), kAppIdentifier);
    case BaseDirectory::kExecutable: return XdgFolder("XDG_BIN_HOME", env, ".local/bin");
    case BaseDirectory::kDocument: return UserFolder("DOCUMENTS", env);
    case BaseDirectory::kDownload: return UserFolder("DOWNLOAD", env);
    case BaseDirectory::kDesktop: return UserFolder("DESKTOP", env);
    case BaseDirectory::kPicture: return UserFolder("PICTURES", env);
    case BaseDirectory::kVideo: return UserFolder("VIDEOS", env);
    case BaseDirectory::kAudio: return UserFolder("MUSIC", env);
    case BaseDirectory::kPublic: return UserFolder("PUBLICSHARE", env);
    case BaseDirectory::kTemplate: return UserFolder("TEMPLATES", env);
    // This case cannot fail: an unset or relative TMPDIR gives "/tmp".
    case BaseDirectory::kTemp: {
      const char* t = std::getenv("TMPDIR");
      return std::string((t != nullptr && t[0] == '/') ? t : "/tmp");
    }
    case BaseDirectory::kRuntime: {
      const char* r = std::getenv("XDG_RUNTIME_DIR");
      return Known((r != nullptr && r[0] == '/') ? r : "");
    }
    case BaseDirectory::kResource: return ExecutableFolder();
  }
  // Reached only by a value outside the enum, since each enumerator has a case that returns.
  return R::Error(kUnknownPath);
}

}  // namespace rasu
