// The update sequence behind the "updater" plugin: check, download with
// verification, staging, and the start of the install step.
//
//   Check      each configured endpoint in turn (HTTPS only, certificates
//              and host names verified) until one answers a valid release
//              manifest; an offer only for a version strictly greater than
//              the running one.
//   Download   the package address of this platform from the offer, again
//              HTTPS only; the minisign signature of the offer is checked
//              with the configured public key over exactly the bytes
//              received, before they are written anywhere.
//   Stage      the verified bytes go to "updates/" in the configuration
//              folder (a folder only this user may enter), written to a
//              temporary name, flushed and renamed into place, so the install
//              step never sees a partial file. Only one package is kept:
//              staging removes what earlier stagings and earlier app lives
//              left there (packages already installed or given up, and
//              partial files), and so does the first check of an app life.
//   Install    the configured install step (a program and its arguments,
//              "{package}" standing for the staged file; never a shell
//              command line) starts in its own session, and then the running
//              app ends, as the Windows installer ends it, so the step can
//              replace the program. Without a configured step nothing runs.
//
// Release manifest (JSON): {"version": semantic version, "notes"?: text,
// "pub_date"?: text, "platforms": {"linux-x86_64": {"url": HTTPS address,
// "signature": base64 of the minisign signature text}, …}}.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

// The plugin's settings section: {endpoints: [address], pubkey: base64 of
// the minisign public-key text, windows: {installMode}, linux?:
// {installCommand: [program, args…]}, caFile?: trust anchors used instead of
// the system's (a PEM file)}.
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  std::vector<std::string> install_command;
  std::string ca_file;
};

// Refuses endpoints that are not HTTPS, a key that does not parse and an
// install step whose program is empty.
Result<UpdaterSettings> ReadUpdaterSettings(const Json& section);

struct UpdateOffer {
  std::string version;
  std::string current_version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;
  std::string signature;  // base64 of the signature text
};

// The offer in a release manifest for `platform`; nothing when its version
// is not greater than `current`. Errors name what is missing or malformed.
Result<std::optional<UpdateOffer>> ReadReleaseManifest(const std::string& body, const std::string& current,
                                                       const std::string& platform);

// True for a name in the staging folder that staging wrote ("rasu-…" or its
// partial ".rasu-….part"): the only names the cleanup removes.
bool IsStagedPackageName(const std::string& name);

// The bytes are accepted only when the signature verifies with the key.
Status VerifyPackage(const std::string& pubkey_base64, const std::string& signature_base64, const std::string& bytes);

class Updater {
 public:
  static constexpr const char* kPlatform = "linux-x86_64";
  static constexpr std::size_t kMaxManifestBytes = 1u << 20;
  static constexpr std::size_t kMaxPackageBytes = 512u << 20;

  // `end_process` is called after the install step started.
  Updater(UpdaterSettings settings, std::string current_version, std::string config_dir,
          std::function<void()> end_process);

  Result<std::optional<UpdateOffer>> Check() const;
  // The verified bytes of the offer's package.
  Result<std::string> Download(const UpdateOffer& offer) const;
  // Writes verified bytes under updates/; answers the staged file's path.
  Result<std::string> Stage(const UpdateOffer& offer, const std::string& bytes) const;
  // Starts the install step for a staged file, then ends the process.
  Status Install(const std::string& staged) const;
  // Ok when an install step is configured; otherwise why nothing can be installed.
  Status InstallStepReady() const;
  // Removes every staged package and partial file under updates/ except
  // `keep` (a file name); links and folders there are left alone.
  void RemoveStaged(const std::string& keep = {}) const;
  // Stops a running check or download within about a second (the app is
  // closing); later ones fail at once.
  void Cancel() const { cancelled_->store(true); }

 private:
  UpdaterSettings settings_;
  std::string current_;
  std::string config_dir_;
  std::function<void()> end_process_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace rasu
