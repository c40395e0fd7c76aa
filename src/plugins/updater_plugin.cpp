// "updater": registered so that the page's calls get a clear answer. This
// build makes no network access for updates: check, download, install and
// download_and_install answer an error (the page's update check logs it and
// carries on without asking the user).
#include <memory>

#include "plugins/common/op_table.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

constexpr char kNoCheck[] = "업데이트 확인은 이 빌드에서 사용할 수 없습니다";
constexpr char kNoInstall[] = "업데이트 내려받기와 설치는 이 빌드에서 사용할 수 없습니다";

class UpdaterPlugin : public OpTablePlugin {
 public:
  UpdaterPlugin() : OpTablePlugin("updater") {
    Add("check", [](const Json&, const CallContext&) -> Result<Json> { return Result<Json>::Error(kNoCheck); });
    for (const char* op : {"download", "install", "download_and_install"}) {
      Add(op, [](const Json&, const CallContext&) -> Result<Json> { return Result<Json>::Error(kNoInstall); });
    }
  }
};

}  // namespace

std::unique_ptr<Plugin> MakeUpdaterPlugin(Core&) { return std::make_unique<UpdaterPlugin>(); }

}  // namespace rasu
