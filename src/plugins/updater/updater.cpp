/*
 * Carries an update through four steps meant to run in order: Check reads a manifest, Download
 * fetches and verifies the package it names, Stage writes those bytes to disk, and Install starts
 * the configured command on the resulting path. The signature is checked in Download and not again
 * later, so the later steps depend on being handed what the step before returned. The steps share
 * the settings read by ReadUpdaterSettings and the config folder, and both network requests use
 * the same cancel pointer. Failures come back as results with a message for the user.
 */
#include "plugins/updater/updater.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <thread>

#include "platform/fs_seam.h"
#include "platform/https_get.h"
#include "platform/os_error.h"
#include "plugins/updater/minisign.h"
#include "plugins/updater/version.h"

extern char** environ;

namespace rasu {
namespace {

constexpr char kPackageToken[] = "{package}";
constexpr char kStagingFolder[] = "updates";

// One item that is not a text fails the whole list; `what` names the setting in the message. An
// empty list passes, and the caller decides whether that is acceptable.
Result<std::vector<std::string>> TextList(const Json& value, const char* what) {
  using R = Result<std::vector<std::string>>;
  if (!value.is_array()) return R::Error(std::string("updater: ") + what + " must be a list of texts");
  std::vector<std::string> out;
  for (const Json& item : value) {
    if (!item.is_string()) return R::Error(std::string("updater: ") + what + " must be a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// The last part of the address's path when it is a plain file name.
std::string PackageFileName(const std::string& url) {
  // The query and fragment go first, as either may contain a slash: a path ending in
  // "/dl/app.deb?from=a/b" gives "app.deb", not "b".
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::string name = path.substr(path.rfind('/') + 1);
  // The name becomes part of a local file name, so hidden names, long ones and other characters
  // fall back to "package"; "my%20app.deb" does so because of the "%".
  bool plain = !name.empty() && name.size() <= 100 && name[0] != '.';
  for (char c : name) {
    plain = plain && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                      c == '-' || c == '_');
  }
  return plain ? name : "package";
}

// Reads the last OS error, so it must be called before any cleanup that could overwrite errno.
Result<std::string> OsFailure(const std::string& what) { return Result<std::string>::Error(what + ": " + LastOsError()); }

}  // namespace

// Decides what RemoveStaged may delete, so it has to match both names Stage builds:
// "rasu-1.2.0-app.deb" when finished and ".rasu-1.2.0-app.deb.part" while being written. A bare
// "rasu-" does not match, since something must follow the prefix. Change the naming in Stage and
// here together.
bool IsStagedPackageName(const std::string& name) {
  auto starts = [&name](std::string_view p) { return name.size() > p.size() && name.compare(0, p.size(), p) == 0; };
  auto ends = [&name](std::string_view p) {
    return name.size() > p.size() && name.compare(name.size() - p.size(), p.size(), p) == 0;
  };
  if (name.find('/') != std::string::npos) return false;
  return starts("rasu-") || (starts(".rasu-") && ends(".part"));
}

Result<UpdaterSettings> ReadUpdaterSettings(const Json& section) {
  using R = Result<UpdaterSettings>;
  if (!section.is_object()) return R::Error("updater: no settings");
  UpdaterSettings s;
  // A missing list becomes an empty one and is reported below as no endpoint, while a value of the
  // wrong type fails in TextList.
  auto endpoints = TextList(section.value("endpoints", Json::array()), "endpoints");
  if (!endpoints.ok()) return R::Error(endpoints.error());
  s.endpoints = endpoints.take();
  if (s.endpoints.empty()) return R::Error("updater: no endpoint is configured");
  for (const std::string& e : s.endpoints) {
    if (!IsHttpsAddress(e)) return R::Error("updater: endpoints must be HTTPS addresses: " + e);
  }
  const Json pubkey = section.value("pubkey", Json(nullptr));
  if (!pubkey.is_string()) return R::Error("updater: pubkey must be a text");
  s.pubkey = pubkey.get<std::string>();
  // The key is decoded and parsed here just to report a bad one at load time. The settings keep
  // the base64 text, which VerifyPackage decodes again for each package.
  auto key_text = DecodeWrappedText(s.pubkey);
  if (!key_text.ok()) return R::Error("updater: pubkey is not base64");
  if (auto key = ParseMinisignPublicKey(key_text.value()); !key.ok()) return R::Error("updater: " + key.error());
  // Optional: without a command, checking and downloading still work and InstallStepReady reports
  // the gap. A list that is present but starts with an empty text is an error, because its first
  // item is the program to run.
  if (auto step = section.find("linux"); step != section.end() && step->is_object() && step->contains("installCommand")) {
    auto command = TextList((*step)["installCommand"], "linux.installCommand");
    if (!command.ok()) return R::Error(command.error());
    s.install_command = command.take();
    if (!s.install_command.empty() && s.install_command[0].empty()) {
      return R::Error("updater: linux.installCommand needs a program");
    }
  }
  if (auto ca = section.find("caFile"); ca != section.end() && !ca->is_null()) {
    if (!ca->is_string()) return R::Error("updater: caFile must be a text");
    s.ca_file = ca->get<std::string>();
  }
  return s;
}

// Three outcomes: an error for an unusable manifest, an empty optional when there is nothing newer
// than `current`, and an offer otherwise.
Result<std::optional<UpdateOffer>> ReadReleaseManifest(const std::string& body, const std::string& current,
                                                       const std::string& platform) {
  using R = Result<std::optional<UpdateOffer>>;
  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
  const Json m = Json::parse(body, nullptr, false);
  if (m.is_discarded() || !m.is_object()) return R::Error("업데이트 정보가 JSON 객체가 아닙니다");
  auto text = [&m](const char* key) -> std::optional<std::string> {
    auto it = m.find(key);
    if (it == m.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto version = text("version");
  if (!version || !ParseSemVer(*version)) return R::Error("업데이트 정보의 버전이 올바르지 않습니다");
  // Comes before the platform lookup, so a manifest for the version already running is not an
  // error even when it lists no file for this platform.
  if (!IsNewerVersion(*version, current)) return std::optional<UpdateOffer>();
  auto platforms = m.find("platforms");
  if (platforms == m.end() || !platforms->is_object() || !platforms->contains(platform)) {
    return R::Error("업데이트 정보에 이 플랫폼(" + platform + ")의 파일이 없습니다");
  }
  // The manifest is const, and operator[] on a const object needs an existing key, which the
  // contains test above ensures.
  const Json& entry = (*platforms)[platform];
  if (!entry.is_object() || !entry.value("url", Json()).is_string() || !entry.value("signature", Json()).is_string()) {
    return R::Error("업데이트 정보의 " + platform + " 항목에 주소나 서명이 없습니다");
  }
  UpdateOffer offer;
  offer.version = *version;
  offer.current_version = current;
  offer.notes = text("notes");
  offer.date = text("pub_date");
  offer.url = entry["url"].get<std::string>();
  offer.signature = entry["signature"].get<std::string>();
  if (!IsHttpsAddress(offer.url)) return R::Error("업데이트 파일 주소가 HTTPS가 아닙니다: " + offer.url);
  return std::optional<UpdateOffer>(std::move(offer));
}

// Both texts arrive wrapped in an extra layer of base64. Each stage has its own message, so a bad
// configured key can be told from a bad signature in the manifest.
Status VerifyPackage(const std::string& pubkey_base64, const std::string& signature_base64, const std::string& bytes) {
  auto key_text = DecodeWrappedText(pubkey_base64);
  if (!key_text.ok()) return Status::Error("업데이트 공개 키 형식이 올바르지 않습니다");
  auto key = ParseMinisignPublicKey(key_text.value());
  if (!key.ok()) return Status::Error(key.error());
  auto sig_text = DecodeWrappedText(signature_base64);
  if (!sig_text.ok()) return Status::Error("업데이트 서명 형식이 올바르지 않습니다");
  auto sig = ParseMinisignSignature(sig_text.value());
  if (!sig.ok()) return Status::Error(sig.error());
  return VerifyMinisign(key.value(), sig.value(), bytes);
}

Updater::Updater(UpdaterSettings settings, std::string current_version, std::string config_dir,
                 std::function<void()> end_process)
    : settings_(std::move(settings)),
      current_(std::move(current_version)),
      config_dir_(std::move(config_dir)),
      end_process_(std::move(end_process)) {}

Result<std::optional<UpdateOffer>> Updater::Check() const {
  using R = Result<std::optional<UpdateOffer>>;
  HttpsGetOptions options;
  options.ca_file = settings_.ca_file;
  options.max_bytes = kMaxManifestBytes;
  options.total_seconds = 60;
  options.cancel = cancelled_.get();
  std::string last_error = "업데이트 주소가 설정되어 있지 않습니다";
  // Endpoints are tried in order until one gives a usable manifest. "Nothing newer" counts as
  // usable: if the first is down and the second reports the current version, a third is not asked.
  // When all fail, the last error is returned.
  for (const std::string& endpoint : settings_.endpoints) {
    auto body = HttpsGet(endpoint, options);
    if (!body.ok()) {
      last_error = body.error();
      continue;
    }
    auto offer = ReadReleaseManifest(body.value(), current_, kPlatform);
    if (offer.ok()) return offer;
    last_error = offer.error();
  }
  return R::Error(last_error);
}

// Returns the bytes only after they verify against the configured key. The whole package is held
// in memory, up to kMaxPackageBytes, so nothing unverified is written to disk here.
Result<std::string> Updater::Download(const UpdateOffer& offer) const {
  HttpsGetOptions options;
  options.ca_file = settings_.ca_file;
  options.max_bytes = kMaxPackageBytes;
  options.cancel = cancelled_.get();
  auto bytes = HttpsGet(offer.url, options);
  if (!bytes.ok()) return bytes;
  if (Status verified = VerifyPackage(settings_.pubkey, offer.signature, bytes.value()); !verified.ok()) {
    return Result<std::string>::Error(verified.message());
  }
  return bytes;
}

// Writes the package under a temporary name, then renames it, so the final name does not appear on
// a half-written file. It does not check the signature itself: `bytes` should be what Download
// returned for the same offer.
Result<std::string> Updater::Stage(const UpdateOffer& offer, const std::string& bytes) const {
  if (config_dir_.empty()) return Result<std::string>::Error("설정 폴더를 알 수 없습니다");
  const std::string folder = config_dir_ + "/" + kStagingFolder;
  if (Ops().MkdirAt(AT_FDCWD, folder.c_str(), 0700) != 0 && errno != EEXIST) return OsFailure(folder);
  // O_NOFOLLOW and O_DIRECTORY refuse a link or a file in the folder's place. Later steps work
  // relative to this descriptor, so they stay in the folder that was opened even if its path is
  // changed.
  Fd dir(Ops().OpenAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
  // mkdir sets the mode just for a new folder, so an existing one is narrowed to the owner here.
  if (!dir.ok() || ::fchmod(dir.get(), 0700) != 0) return OsFailure(folder);
  const std::string name = "rasu-" + offer.version + "-" + PackageFileName(offer.url);
  const std::string part = "." + name + ".part";
  // Must precede the create below: a part file left by an interrupted run of the same version
  // would make O_EXCL fail.
  RemoveStaged();
  Fd out(Ops().OpenAt(dir.get(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) return OsFailure(part);
  // The contents are synced before the rename; otherwise a crash could leave the final name on
  // incomplete data. Close is checked too, as it can report a late write error.
  if (WriteFully(out.get(), bytes.data(), bytes.size()) != 0 || Ops().Fsync(out.get()) != 0 || out.Close() != 0) {
    // The message is built before the unlink, which may change errno.
    auto failure = OsFailure(part);
    (void)Ops().UnlinkAt(dir.get(), part.c_str(), 0);
    return failure;
  }
  if (Ops().RenameAt(dir.get(), part.c_str(), dir.get(), name.c_str(), 0) != 0) {
    auto failure = OsFailure(name);
    (void)Ops().UnlinkAt(dir.get(), part.c_str(), 0);
    return failure;
  }
  // Makes the rename itself durable, as syncing the file does not cover its directory entry.
  if (Ops().Fsync(dir.get()) != 0) return OsFailure(folder);
  return folder + "/" + name;
}

// `keep` is compared with bare entry names, so the full path returned by Stage would match nothing
// and protect nothing. Cleanup is best effort: failures are ignored.
void Updater::RemoveStaged(const std::string& keep) const {
  if (config_dir_.empty()) return;
  const std::string folder = config_dir_ + "/" + kStagingFolder;
  Fd dir(Ops().OpenAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
  if (!dir.ok()) return;  // nothing staged yet
  // fdopendir takes its own descriptor, so the listing never closes ours.
  DIR* listing = ::fdopendir(::dup(dir.get()));
  if (listing == nullptr) return;
  // Names are collected first and deleted after the listing closes, because removing entries
  // during readdir can affect what it returns.
  std::vector<std::string> doomed;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == keep || !IsStagedPackageName(name)) continue;
    struct stat st {};
    // Links are not followed and only regular files qualify, so a folder or link with a matching
    // name stays.
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) doomed.push_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : doomed) (void)Ops().UnlinkAt(dir.get(), name.c_str(), 0);
}

Status Updater::InstallStepReady() const {
  if (settings_.install_command.empty()) return Status::Error("이 빌드에는 업데이트 설치 단계가 설정되어 있지 않습니다");
  return Status::Ok();
}

// Ok means the command was started, not that it finished or succeeded.
Status Updater::Install(const std::string& staged) const {
  if (Status ready = InstallStepReady(); !ready.ok()) return Status::Error(ready.message() + ". 내려받은 파일: " + staged);
  // A copy, so the configured command keeps its token for another attempt.
  std::vector<std::string> args = settings_.install_command;
  for (std::string& a : args) {
    // Every occurrence is replaced, and the search resumes after the inserted path, so a path that
    // itself contains "{package}" is not expanded again. With "/u/rasu-2", "--file={package}"
    // becomes "--file=/u/rasu-2". It stays one argument even if the path has spaces, since no
    // shell is involved.
    for (std::size_t pos = a.find(kPackageToken); pos != std::string::npos;
         pos = a.find(kPackageToken, pos + staged.size())) {
      a.replace(pos, sizeof kPackageToken - 1, staged);
    }
  }
  std::vector<char*> argv;
  // These pointers refer to the strings in `args`, which must not change or go away before the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  // Detaches the step from the app's standard streams, which may close when the app ends.
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&fa, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // Its own session: the step outlives the app it replaces.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns its error code directly, so the text comes from rc and not from errno.
  if (rc != 0) return Status::Error("업데이트 설치 단계를 시작하지 못했습니다: " + OsErrorText(rc));
  // Reaps the child if it ends while the app is still running, so it does not linger as a zombie.
  // The thread is detached and captures pid by value because it can outlive this call.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // Runs last, once the step has started, so a failed launch leaves the app running with an error
  // to show.
  if (end_process_) end_process_();
  return Status::Ok();
}

}  // namespace rasu
