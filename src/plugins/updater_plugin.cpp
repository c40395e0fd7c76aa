// "updater": offers a newer signed release and installs it (updater/updater.h
// has the sequence and its checks).
//   check {} → null, or {version, currentVersion, date, body} (date and body
//       null when the manifest has none); the offer is kept for the calls below
//   download {} → null: the kept offer's package downloaded, its signature
//       verified and the package staged
//   install {} → null: starts the install step for the staged package and
//       ends the app (the answer may never reach the page)
//   download_and_install {} → null: both
// Settings that do not hold (not HTTPS, a key that does not parse) are kept
// as the answer of every operation, so that start-up goes on and the page's
// check logs the reason.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "core/core.h"
#include "manifest/config.h"
#include "plugins/common/op_table.h"
#include "plugins/plugins.h"
#include "plugins/updater/updater.h"

namespace rasu {
namespace {

constexpr char kNoOffer[] = "확인된 업데이트가 없습니다. 먼저 업데이트를 확인해 주세요";
constexpr char kNotStaged[] = "내려받은 업데이트가 없습니다";

Json OfferJson(const UpdateOffer& o) {
  return Json{{"version", o.version},
              {"currentVersion", o.current_version},
              {"date", o.date ? Json(*o.date) : Json(nullptr)},
              {"body", o.notes ? Json(*o.notes) : Json(nullptr)}};
}

class UpdaterPlugin : public OpTablePlugin {
 public:
  explicit UpdaterPlugin(Core& core) : OpTablePlugin("updater"), core_(core) {
    Add("check", [this](const Json&, const CallContext&) -> Result<Json> {
      RASU_TRY(updater, Engine());
      // Packages staged in an earlier app life were installed or given up.
      if (!cleaned_.exchange(true)) updater->RemoveStaged();
      RASU_TRY(offer, updater->Check());
      std::lock_guard<std::mutex> lock(mu_);
      offer_ = offer;
      staged_.reset();
      return offer ? OfferJson(*offer) : Json(nullptr);
    });
    Add("download", [this](const Json&, const CallContext&) -> Result<Json> {
      RASU_CHECK(DownloadAndStage());
      return Json(nullptr);
    });
    Add("install", [this](const Json&, const CallContext&) -> Result<Json> {
      RASU_CHECK(InstallStaged());
      return Json(nullptr);
    });
    Add("download_and_install", [this](const Json&, const CallContext&) -> Result<Json> {
      RASU_TRY(updater, Engine());
      RASU_CHECK(updater->InstallStepReady());  // nothing is downloaded that cannot be installed
      RASU_CHECK(DownloadAndStage());
      RASU_CHECK(InstallStaged());
      return Json(nullptr);
    });
  }

  Status Init(const Json& settings) override {
    auto read = ReadUpdaterSettings(settings);
    std::lock_guard<std::mutex> lock(mu_);
    if (!read.ok()) {
      settings_error_ = read.error();
      return Status::Ok();
    }
    updater_ = std::make_shared<Updater>(read.take(), CompiledConfig().version, core_.env().app_config, [this] {
      // As the Windows installer does: the app ends so the step can replace it.
      if (core_.ui() != nullptr) (void)core_.ui()->ChangeWindow("main", WindowChange::kDestroy);
    });
    return Status::Ok();
  }

  void Interrupt() override {
    std::lock_guard<std::mutex> lock(mu_);
    if (updater_) updater_->Cancel();
  }

 private:
  Result<std::shared_ptr<Updater>> Engine() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!updater_) return Result<std::shared_ptr<Updater>>::Error(settings_error_);
    return updater_;
  }

  Status DownloadAndStage() {
    auto updater = Engine();
    if (!updater.ok()) return Status::Error(updater.error());
    std::optional<UpdateOffer> offer;
    {
      std::lock_guard<std::mutex> lock(mu_);
      offer = offer_;
    }
    if (!offer) return Status::Error(kNoOffer);
    auto bytes = updater.value()->Download(*offer);
    if (!bytes.ok()) return Status::Error(bytes.error());
    auto staged = updater.value()->Stage(*offer, bytes.value());
    if (!staged.ok()) return Status::Error(staged.error());
    std::lock_guard<std::mutex> lock(mu_);
    staged_ = staged.take();
    return Status::Ok();
  }

  Status InstallStaged() {
    auto updater = Engine();
    if (!updater.ok()) return Status::Error(updater.error());
    std::optional<std::string> staged;
    {
      std::lock_guard<std::mutex> lock(mu_);
      staged = staged_;
    }
    if (!staged) return Status::Error(kNotStaged);
    return updater.value()->Install(*staged);
  }

  Core& core_;
  std::mutex mu_;
  std::string settings_error_ = "업데이트 설정이 없습니다";
  std::shared_ptr<Updater> updater_;
  std::optional<UpdateOffer> offer_;
  std::optional<std::string> staged_;
  std::atomic<bool> cleaned_{false};
};

}  // namespace

std::unique_ptr<Plugin> MakeUpdaterPlugin(Core& core) { return std::make_unique<UpdaterPlugin>(core); }

}  // namespace rasu
