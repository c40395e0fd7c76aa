// The well-known folders a page may name, by number or by name. Numbers:
//   Audio=1 Cache=2 Config=3 Data=4 LocalData=5 Document=6 Download=7
//   Picture=8 Public=9 Video=10 Resource=11 Temp=12 AppConfig=13 AppData=14
//   AppLocalData=15 AppCache=16 AppLog=17 Desktop=18 Executable=19 Font=20
//   Home=21 Runtime=22 Template=23
// Names are the same words, in any letter case ("appConfig", "AppConfig").
//
// Where they are on Linux:
//   Home          the profile folder
//   Config        the roaming application-data folder ($XDG_CONFIG_HOME or ~/.config)
//   AppConfig     the application configuration folder (Config/com.rasu.church)
//   Data, LocalData  $XDG_DATA_HOME or ~/.local/share;  AppData, AppLocalData below it
//   Cache         $XDG_CACHE_HOME or ~/.cache;  AppCache below it
//   AppLog        AppLocalData/logs
//   Document, Download, Desktop, Picture, Video, Audio, Public, Template:
//                 the user's folders of user-dirs.dirs in Config; unknown when not set
//   Temp          $TMPDIR or /tmp
//   Executable    $XDG_BIN_HOME or ~/.local/bin
//   Font          Data/fonts
//   Runtime       $XDG_RUNTIME_DIR; unknown when not set
//   Resource      the folder of the running executable
// A folder that cannot be determined answers "unknown path".
#pragma once

#include <string>

#include "common/json.h"
#include "common/status.h"
#include "core/core.h"

namespace rasu {

enum class BaseDirectory {
  kAudio = 1, kCache, kConfig, kData, kLocalData, kDocument, kDownload, kPicture, kPublic, kVideo,
  kResource, kTemp, kAppConfig, kAppData, kAppLocalData, kAppCache, kAppLog, kDesktop, kExecutable,
  kFont, kHome, kRuntime, kTemplate,
};

// Reads a folder given as its number or its name; `op`/`key` name the
// argument in the error text.
Result<BaseDirectory> ParseBaseDirectory(const Json& value, const std::string& op, const std::string& key);
Result<std::string> ResolveBaseDirectory(BaseDirectory dir, const Environment& env);

}  // namespace rasu
