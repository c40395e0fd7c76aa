// Where this system keeps its files on Linux.
//   profile folder        = $HOME
//   roaming app data      = $XDG_CONFIG_HOME, or $HOME/.config
//   app configuration     = roaming app data / "com.rasu.church"
// A folder the environment does not report is answered as "unknown path".
#pragma once

#include <string>

#include "common/status.h"

namespace rasu {

inline constexpr char kAppIdentifier[] = "com.rasu.church";
inline constexpr char kUnknownPath[] = "unknown path";

// The user's profile folder.
Result<std::string> ProfileFolder();
// The per-user roaming application-data folder.
Result<std::string> RoamingAppData();
// The application configuration folder (not created here).
Result<std::string> RoamingAppFolder();

}  // namespace rasu
