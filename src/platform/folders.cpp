/*
 * Derives the folders from environment variables alone, each function building on the one before
 * it; the disk is not consulted, so a returned folder need not exist.
 */
#include "platform/folders.h"

#include <cstdlib>

#include "common/path_text.h"

namespace rasu {
namespace {

// Unset and empty variables look the same to the callers, and constructing a string from getenv's
// null would be undefined.
std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

Result<std::string> ProfileFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (home.empty() || home.front() != '/') return Result<std::string>::Error(kUnknownPath);
  return home;
}

Result<std::string> RoamingAppData() {
  std::string xdg = EnvOrEmpty("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  auto home = ProfileFolder();
  if (!home.ok()) return home;
  return JoinPath(home.value(), ".config");
}

Result<std::string> RoamingAppFolder() {
  auto base = RoamingAppData();
  if (!base.ok()) return base;
  return JoinPath(base.value(), kAppIdentifier);
}

}  // namespace rasu
