// The updater: version order, minisign verification, and the whole
// sequence against a loopback HTTPS server with a test CA — a good update is
// staged byte for byte and its install step started, and every way a
// package or a connection can be wrong stops it before anything runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "platform/https_get.h"
#include "plugins/plugins.h"
#include "plugins/updater/minisign.h"
#include "plugins/updater/updater.h"
#include "plugins/updater/version.h"
#include "support/call.h"
#include "updater_fixture.h"

namespace rasu {
namespace {

namespace fs = std::filesystem;
using updater_testing::Base64;
using updater_testing::HttpsServer;
using updater_testing::KeyAndCert;
using updater_testing::SigningKey;

// Tests the updater from its plain functions up to the app's own calls. Versions, signatures,
// manifests and settings are checked without a network; UpdaterServerTest then publishes a
// manifest and a package on the loopback server and runs Check, Download, Stage and Install
// against a temporary folder. The order matters: Check gives the offer that Download and Stage
// take, and Stage gives the path that Install takes. The last tests send the same steps through
// Core as page calls, where a recorded window change replaces the end callback counted in ended_.
TEST(UpdaterVersionTest, OnlyAStrictlyGreaterVersionIsNewer) {
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  // Number parts compare as numbers, so 0.1.100 is above 0.1.10 and alpha.10 above alpha.9; a word
  // ranks above a number, so alpha.beta is above alpha.1. A leading v is allowed. Leading zeros
  // (0.1.011, 0.1.11-01), a trailing space and a part too large for 64 bits make the text no
  // version at all, and the answer is then false even where the number looks higher.
  const Case cases[] = {
      {"0.1.11", "0.1.10", true},   {"0.1.10", "0.1.10", false},  {"0.1.9", "0.1.10", false},
      {"0.2.0", "0.1.10", true},    {"1.0.0", "0.1.10", true},    {"0.1.100", "0.1.10", true},
      {"v0.1.11", "0.1.10", true},  {"0.1.11-beta.1", "0.1.10", true},
      {"0.1.10-rc.1", "0.1.10", false},  // a pre-release is below its release
      {"0.1.10+build.7", "0.1.10", false},  // build metadata does not count
      {"1.0.0-alpha.10", "1.0.0-alpha.9", true},  {"1.0.0-alpha.beta", "1.0.0-alpha.1", true},
      {"1.0.0-alpha.1", "1.0.0-alpha", true},     {"1.0.0-rc.1", "1.0.0-beta.11", true},
      {"1.0.0", "1.0.0-rc.1", true},
      // Not versions: never newer.
      {"0.1.011", "0.1.10", false}, {"0.1", "0.1.10", false}, {"0.1.11.1", "0.1.10", false},
      {"", "0.1.10", false},        {"0.1.11-", "0.1.10", false}, {"0.1.11-a..b", "0.1.10", false},
      {"0.1.11 ", "0.1.10", false}, {"99999999999999999999.0.0", "0.1.10", false},
      {"0.1.11-01", "0.1.10", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
  }
}

TEST(UpdaterMinisignTest, LegacyAndPrehashedVerifyAndEveryChangeIsRefused) {
  // Two independent pairs, each with its own random id, so a signature can differ in key, in id or
  // in both.
  SigningKey key, other;
  const std::string data = "package bytes \x00\x01\x02 and more";
  for (bool prehashed : {false, true}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
    EXPECT_TRUE(VerifyPackage(key.PublicKeySetting(), key.Sign(data, prehashed), data).ok());

    std::string tampered = data;
    // Flips the lowest bit of the fourth byte, which turns "k" into "j" and keeps the length.
    tampered[3] ^= 1;
    // The exact message matters: a bad file signature, a foreign key id and a changed trusted
    // comment each have their own text, so comparing it proves which check refused.
    EXPECT_EQ(VerifyPackage(key.PublicKeySetting(), key.Sign(data, prehashed), tampered).message(),
              "업데이트 파일의 서명이 맞지 않습니다");
    EXPECT_EQ(VerifyPackage(key.PublicKeySetting(), key.Sign(data, prehashed), data + "x").message(),
              "업데이트 파일의 서명이 맞지 않습니다");
    // Another key under the configured key's id: the signature itself fails.
    EXPECT_EQ(VerifyPackage(key.PublicKeySetting(), other.Sign(data, prehashed, "t", &key.key_id), data).message(),
              "업데이트 파일의 서명이 맞지 않습니다");
    // Another key with its own id: refused by the id.
    Status wrong_id = VerifyPackage(key.PublicKeySetting(), other.Sign(data, prehashed), data);
    ASSERT_FALSE(wrong_id.ok());
    EXPECT_NE(wrong_id.message().find("설정된 키"), std::string::npos) << wrong_id.message();
  }

  // The trusted comment is covered by the global signature.
  auto text = DecodeWrappedText(key.Sign(data, false, "timestamp:1\tfile:a"));
  ASSERT_TRUE(text.ok());
  std::string swapped = text.value();
  // The replacement has the same length and touches just the comment line: a colon cannot occur in
  // Base64, so neither signature can match the search.
  swapped.replace(swapped.find("file:a"), 6, "file:b");
  auto sig = ParseMinisignSignature(swapped);
  auto pk = ParseMinisignPublicKey(DecodeWrappedText(key.PublicKeySetting()).value());
  ASSERT_TRUE(sig.ok() && pk.ok());
  // Parsing accepts the edited text, so the refusal below has to come from verification.
  EXPECT_EQ(sig.value().trusted_comment, "timestamp:1\tfile:b");
  // The data still matches the first signature. What fails is the second one, made over the
  // comment ending in "file:a".
  EXPECT_EQ(VerifyMinisign(pk.value(), sig.value(), data).message(), "업데이트 서명의 신뢰 설명이 맞지 않습니다");

  // Malformed texts.
  for (const std::string& bad : {std::string(""), Base64("untrusted comment: x\nAAAA\n"), std::string("!!!")}) {
    // Each bad text is tried in both places, as signature and as key: an empty one, one whose
    // inner line holds just three bytes, and one that is not Base64.
    EXPECT_FALSE(VerifyPackage(key.PublicKeySetting(), bad, data).ok());
    EXPECT_FALSE(VerifyPackage(bad, key.Sign(data, false), data).ok());
  }
}

TEST(UpdaterMinisignTest, KeyIdIsPrintedAsMinisignDoes) {
  auto key = ParseMinisignPublicKey("untrusted comment: minisign public key 3DB81EA53BF33D8F\n"
                                    "RWSPPfM7pR64Pa+hxg4EZOlrQEVrjC1s6Jg2+Ayi5pCSnq1kDqsBFL9U\n");
  ASSERT_TRUE(key.ok());
  // minisign treats the eight id bytes as a little-endian number, so the last byte is printed
  // first. The expected text is the one in the key's own comment line.
  EXPECT_EQ(KeyIdText(key.value().key_id), "3DB81EA53BF33D8F");
}

TEST(UpdaterManifestTest, OffersOnlyNewerVersionsWithThisPlatformsHttpsPackage) {
  // Builds a manifest with a single platform. The signature is a filler: ReadReleaseManifest gets
  // neither a key nor a package, so it has nothing to verify it with.
  auto manifest = [](const std::string& version, const std::string& url) {
    return Json{{"version", version},
                {"notes", "고친 점"},
                {"pub_date", "2026-12-01T00:00:00Z"},
                {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", "c2ln"}}}}}}
        .dump();
  };
  auto offer = ReadReleaseManifest(manifest("0.1.11", "https://h/p.deb"), "0.1.10", "linux-x86_64");
  ASSERT_TRUE(offer.ok()) << offer.error();
  ASSERT_TRUE(offer.value().has_value());
  EXPECT_EQ(offer.value()->version, "0.1.11");
  EXPECT_EQ(offer.value()->notes, "고친 점");
  EXPECT_EQ(offer.value()->url, "https://h/p.deb");
  for (const char* same_or_older : {"0.1.10", "0.1.9", "0.1.10-rc.2"}) {
    auto none = ReadReleaseManifest(manifest(same_or_older, "https://h/p.deb"), "0.1.10", "linux-x86_64");
    // An older or equal version is a successful read with an empty offer, not an error; callers
    // must look at both.
    ASSERT_TRUE(none.ok()) << same_or_older;
    EXPECT_FALSE(none.value().has_value()) << same_or_older;
  }
  // From here each input has one defect and must give an error: a plain-HTTP package, a platform
  // without an entry, a version that is no version, JSON that is not an object, and broken JSON.
  EXPECT_FALSE(ReadReleaseManifest(manifest("0.1.11", "http://h/p.deb"), "0.1.10", "linux-x86_64").ok());
  EXPECT_FALSE(ReadReleaseManifest(manifest("0.1.11", "https://h/p.deb"), "0.1.10", "windows-x86_64").ok());
  // IsNewerVersion would answer false for such a version, which would look like "up to date"; the
  // reader has to report it as an error instead.
  EXPECT_FALSE(ReadReleaseManifest(manifest("zero", "https://h/p.deb"), "0.1.10", "linux-x86_64").ok());
  EXPECT_FALSE(ReadReleaseManifest("[1]", "0.1.10", "linux-x86_64").ok());
  EXPECT_FALSE(ReadReleaseManifest("{", "0.1.10", "linux-x86_64").ok());
}

TEST(UpdaterSettingsTest, RefusesPlainHttpEndpointsAndBadKeys) {
  SigningKey key;
  // The base for the other cases: each one copies it and changes a single setting, so a refusal
  // can be put down to that setting.
  Json good = {{"endpoints", {"https://updates.example/updates/latest.json"}}, {"pubkey", key.PublicKeySetting()}};
  EXPECT_TRUE(ReadUpdaterSettings(good).ok());
  Json http = good;
  http["endpoints"] = {"http://updates.example/updates/latest.json"};
  EXPECT_FALSE(ReadUpdaterSettings(http).ok());
  Json bad_key = good;
  bad_key["pubkey"] = Base64("untrusted comment: x\nnot a key\n");
  EXPECT_FALSE(ReadUpdaterSettings(bad_key).ok());
  Json empty_step = good;
  // A command whose one word is empty names no program. Leaving the whole section out is allowed,
  // as the first case shows.
  empty_step["linux"] = {{"installCommand", {""}}};
  EXPECT_FALSE(ReadUpdaterSettings(empty_step).ok());
}

// A served release: CA, server, signing key, a temporary configuration folder.
class UpdaterServerTest : public ::testing::Test {
 protected:
  // The order follows the dependencies: the CA has to exist before it can sign the server's
  // certificate, and the server needs that certificate to start. The CA goes to a file because the
  // updater is given a path to it.
  UpdaterServerTest() {
    std::string tmpl = (fs::temp_directory_path() / "rasu-updater-XXXXXX").string();
    root_ = fs::path(mkdtemp(tmpl.data()));
    config_ = root_ / "config";
    fs::create_directories(config_);
    updater_testing::MakeCert(ca_, "라수 test CA", nullptr);
    updater_testing::MakeCert(server_identity_, "127.0.0.1", &ca_);
    ca_file_ = (root_ / "ca.pem").string();
    updater_testing::WritePem(ca_.cert, ca_file_);
    server_ = std::make_unique<HttpsServer>(server_identity_);
    // The literal is split after \x7f because the E would otherwise be read as another hexadecimal
    // digit. The last part passes its length, as its first byte is a NUL. The whole is 13 + 200000
    // + 2 = 200015 bytes.
    package_ = std::string("\x7f" "ELF package ") + std::string(200000, 'p') + std::string("\x00\xff", 2);
  }
  // Stops the server before the folder goes. The error-code form of remove_all reports a failure
  // without throwing, which a destructor must not do.
  ~UpdaterServerTest() override {
    server_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Serves a manifest for `version` whose package is `served` with `signature`.
  void Publish(const std::string& version, const std::string& served, const std::string& signature,
               const char* package_scheme = "https") {
    // The path is the same whatever the version, so publishing again replaces the package of an
    // earlier round.
    server_->Serve("/pkg/rasu_0.1.11_amd64.deb", served);
    // Nothing is served at the Windows address, so an updater that picked the wrong entry would
    // get a 404.
    Json m = {{"version", version},
              {"notes", "교인 명부 속도 개선"},
              {"pub_date", "2026-12-01T00:00:00Z"},
              {"platforms",
               {{"linux-x86_64", {{"url", server_->Url("/pkg/rasu_0.1.11_amd64.deb", package_scheme)}, {"signature", signature}}},
                {"windows-x86_64", {{"url", server_->Url("/pkg/rasu.msi")}, {"signature", signature}}}}}};
    server_->Serve("/updates/latest.json", m.dump());
  }

  // Also sets installed_, so a test has to call this before it looks at that path.
  UpdaterSettings Settings() {
    UpdaterSettings s;
    s.endpoints = {server_->Url("/updates/latest.json")};
    s.pubkey = key_.PublicKeySetting();
    s.ca_file = ca_file_;
    installed_ = (root_ / "installed.pkg").string();
    // After the script, "sh" becomes $0, the staged package $1 and installed_ $2. The copy goes to
    // a temporary name and is then renamed, so installed_ appears complete and WaitForInstalled
    // cannot read half a file.
    s.install_command = {"/bin/sh", "-c", "cp \"$1\" \"$2.tmp\" && mv \"$2.tmp\" \"$2\"", "sh", "{package}", installed_};
    return s;
  }

  // The updater believes it is version 0.1.10. Its end callback counts instead of ending the
  // process, and it captures the fixture, so the updater must not outlive it.
  Updater MakeUpdater(UpdaterSettings s) {
    return Updater(std::move(s), "0.1.10", config_.string(), [this] { ++ended_; });
  }

  // Runs check, download and stage; the first error on the way.
  Result<std::string> Through(Updater& updater) {
    auto offer = updater.Check();
    if (!offer.ok()) return Result<std::string>::Error(offer.error());
    // An empty offer is not an error for Check, but no package can follow from it, so it becomes
    // one here. Install is left to the caller.
    if (!offer.value()) return Result<std::string>::Error("no offer");
    auto bytes = updater.Download(*offer.value());
    if (!bytes.ok()) return bytes;
    return updater.Stage(*offer.value(), bytes.value());
  }

  // Accepts both outcomes: a folder that was not created and one that was left empty.
  bool NothingStaged() const {
    return !fs::exists(config_ / "updates") || fs::is_empty(config_ / "updates");
  }

  // A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
  // comparison.
  static std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The install step runs on its own; wait for its copy to appear.
  std::string WaitForInstalled() const {
    // Waits at most 1000 times 10 ms, about ten seconds; after that the empty text makes the
    // caller's comparison fail instead of hanging the run.
    for (int i = 0; i < 1000 && !fs::exists(installed_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Slurp(installed_);
  }

  fs::path root_, config_;
  KeyAndCert ca_, server_identity_;
  std::string ca_file_, installed_;
  std::unique_ptr<HttpsServer> server_;
  SigningKey key_;
  std::string package_;
  int ended_ = 0;
};

TEST_F(UpdaterServerTest, AGoodUpdateIsStagedByteForByteThenInstalledAndTheAppEnds) {
  // Both rounds share the fixture, so its counter and its folder carry over from the first to the
  // second.
  for (bool prehashed : {false, true}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
    Publish("0.1.11", package_, key_.Sign(package_, prehashed));
    Updater updater = MakeUpdater(Settings());
    auto offer = updater.Check();
    ASSERT_TRUE(offer.ok()) << offer.error();
    ASSERT_TRUE(offer.value().has_value());
    EXPECT_EQ(offer.value()->version, "0.1.11");
    EXPECT_EQ(offer.value()->current_version, "0.1.10");
    EXPECT_EQ(offer.value()->notes, "교인 명부 속도 개선");
    auto bytes = updater.Download(*offer.value());
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto staged = updater.Stage(*offer.value(), bytes.value());
    ASSERT_TRUE(staged.ok()) << staged.error();
    // The name is "rasu-", the offered version, a dash and the last part of the package's address.
    EXPECT_EQ(staged.value(), (config_ / "updates" / "rasu-0.1.11-rasu_0.1.11_amd64.deb").string());
    EXPECT_EQ(Slurp(staged.value()), package_);
    // Mode 0700: other users can neither list the folder nor put a file in it.
    EXPECT_EQ(fs::status(config_ / "updates").permissions() & fs::perms::all, fs::perms::owner_all);
    // Staging alone must not end the app. The count from the first round is still there, so the
    // second starts at 1.
    ASSERT_EQ(ended_, prehashed ? 1 : 0);
    ASSERT_TRUE(updater.Install(staged.value()).ok());
    EXPECT_EQ(WaitForInstalled(), package_);
    EXPECT_EQ(ended_, prehashed ? 2 : 1);
    // Without this the second round would find the first round's copy and pass without waiting for
    // its own.
    fs::remove(installed_);
  }
}

TEST_F(UpdaterServerTest, BadPackagesAreRefusedBeforeAnythingIsStagedOrRun) {
  SigningKey other;
  std::string tampered = package_;
  // Byte 100007 lies in the long run of "p" and becomes "q"; the length stays the same, so only
  // the signature can tell.
  tampered[tampered.size() / 2] ^= 0x01;
  struct Case {
    const char* label;
    std::string served;
    std::string signature;
    const char* error;
  };
  // The first case writes the configured key's id on a foreign signature and so reaches the
  // signature check. The fourth keeps the foreign id and is refused for that, with another
  // message.
  const Case cases[] = {
      {"signed by another key", package_, other.Sign(package_, false, "t", &key_.key_id), "업데이트 파일의 서명이 맞지 않습니다"},
      {"one byte changed in transit", tampered, key_.Sign(package_, false), "업데이트 파일의 서명이 맞지 않습니다"},
      {"one byte changed, pre-hashed", tampered, key_.Sign(package_, true), "업데이트 파일의 서명이 맞지 않습니다"},
      {"another key id", package_, other.Sign(package_, true), "설정된 키"},
      {"truncated", package_.substr(0, package_.size() - 1), key_.Sign(package_, false), "업데이트 파일의 서명이 맞지 않습니다"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Publish("0.1.11", c.served, c.signature);
    Updater updater = MakeUpdater(Settings());
    auto staged = Through(updater);
    ASSERT_FALSE(staged.ok());
    // A substring search, because one expected text is just a fragment of its message.
    EXPECT_NE(staged.error().find(c.error), std::string::npos) << staged.error();
    EXPECT_TRUE(NothingStaged());
  }
  // Checked after the loop, so it covers all five cases together.
  EXPECT_EQ(ended_, 0);
  EXPECT_FALSE(fs::exists(installed_));
}

TEST_F(UpdaterServerTest, NoOfferUnlessTheVersionIsGreater) {
  for (const char* version : {"0.1.10", "0.1.9", "0.0.99", "0.1.10-rc.9"}) {
    Publish(version, package_, key_.Sign(package_, false));
    Updater updater = MakeUpdater(Settings());
    auto offer = updater.Check();
    ASSERT_TRUE(offer.ok()) << offer.error();
    EXPECT_FALSE(offer.value().has_value()) << version;
  }
  // The package was published each time, yet no path but the manifest's was asked for: the version
  // is judged before any download.
  for (const auto& p : server_->Requested()) EXPECT_EQ(p, "/updates/latest.json");
}

TEST_F(UpdaterServerTest, PlainHttpIsRefusedWithoutConnecting) {
  Publish("0.1.11", package_, key_.Sign(package_, false), "http");
  // A plain-HTTP endpoint is refused by the settings and by the fetch itself.
  UpdaterSettings s = Settings();
  s.endpoints = {server_->Url("/updates/latest.json", "http")};
  Json section = {{"endpoints", s.endpoints}, {"pubkey", s.pubkey}};
  EXPECT_FALSE(ReadUpdaterSettings(section).ok());
  // The server counts a connection before the TLS handshake, so even an attempt that spoke plain
  // HTTP would raise this number.
  const int before = server_->connections();
  // Built from the struct directly, past ReadUpdaterSettings, so the refusal has to come from the
  // fetch itself.
  Updater direct = MakeUpdater(s);
  auto refused = direct.Check();
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("HTTPS"), std::string::npos) << refused.error();
  EXPECT_EQ(server_->connections(), before);
  // A manifest that names a plain-HTTP package is refused as a whole.
  Updater updater = MakeUpdater(Settings());
  // The manifest itself arrives over HTTPS here; it is the package address inside it that is
  // refused, at the check and not later at the download.
  auto offer = updater.Check();
  ASSERT_FALSE(offer.ok());
  EXPECT_NE(offer.error().find("HTTPS"), std::string::npos) << offer.error();
  EXPECT_TRUE(NothingStaged());
}

TEST_F(UpdaterServerTest, ACertificateFromAnotherAuthorityIsRefused) {
  Publish("0.1.11", package_, key_.Sign(package_, false));
  // The updater trusts another CA than the one that issued the server's certificate.
  KeyAndCert stranger;
  // Self-signed and unrelated to the server's certificate, so the file is a well-formed CA that
  // does not lead to it.
  updater_testing::MakeCert(stranger, "other CA", nullptr);
  const std::string stranger_file = (root_ / "stranger.pem").string();
  updater_testing::WritePem(stranger.cert, stranger_file);
  UpdaterSettings s = Settings();
  s.ca_file = stranger_file;
  Updater updater = MakeUpdater(s);
  auto offer = updater.Check();
  ASSERT_FALSE(offer.ok());
  EXPECT_NE(offer.error().find("내려받기 실패"), std::string::npos) << offer.error();
  // Paths are recorded after a completed handshake, so an empty list shows that the client broke
  // off before sending a request.
  EXPECT_TRUE(server_->Requested().empty()) << "no request was sent over the untrusted connection";
  // The system's store does not know the test CA either.
  s.ca_file.clear();
  EXPECT_FALSE(MakeUpdater(s).Check().ok());
  EXPECT_TRUE(server_->Requested().empty());
}

TEST_F(UpdaterServerTest, WithoutAnInstallStepThePackageIsKeptAndNothingRuns) {
  Publish("0.1.11", package_, key_.Sign(package_, false));
  UpdaterSettings s = Settings();
  s.install_command.clear();
  Updater updater = MakeUpdater(s);
  // Can be asked before any download, so a caller can learn early that installing will not work.
  EXPECT_EQ(updater.InstallStepReady().message(), "이 빌드에는 업데이트 설치 단계가 설정되어 있지 않습니다");
  auto staged = Through(updater);
  // Staging needs no install command; only the step after it does.
  ASSERT_TRUE(staged.ok()) << staged.error();
  // The failed install must leave the end callback uncalled, or the app would close with nothing
  // installed.
  EXPECT_FALSE(updater.Install(staged.value()).ok());
  EXPECT_EQ(ended_, 0);
}

TEST(UpdaterStagingTest, OnlyNamesStagingWroteAreStagedPackages) {
  // A finished package needs something after "rasu-"; a partial one needs both the leading
  // ".rasu-" and the trailing ".part", with nothing required in between. A slash is refused even
  // after the right prefix, since such a name could lead out of the folder.
  const std::pair<const char*, bool> cases[] = {
      {"rasu-0.1.11-rasu_0.1.11_amd64.deb", true},
      {"rasu-0.2.0-beta.1-package", true},
      {".rasu-0.1.11-package.part", true},
      {".rasu-0.1.11-package", false},  // not a partial file of ours
      {"rasu-", false},
      {".rasu-.part", true},
      {"rasu", false},
      {"notes.txt", false},
      {"my-rasu-0.1.11.deb", false},
      {"rasu-x/../../etc", false},
      {".part", false},
  };
  for (const auto& [name, staged] : cases) EXPECT_EQ(IsStagedPackageName(name), staged) << name;
}

TEST_F(UpdaterServerTest, StagingKeepsOnlyTheNewestPackageAndLeavesOtherFilesAlone) {
  // The folder and the link below carry the package prefix but are not regular files, so a
  // matching name alone must not be enough to delete them.
  fs::create_directories(config_ / "updates" / "rasu-folder");
  const fs::path outside = root_ / "outside.deb";
  std::ofstream(outside) << "keep me";
  std::ofstream(config_ / "updates" / "rasu-0.1.9-old.deb") << "old";
  std::ofstream(config_ / "updates" / ".rasu-0.1.10-x.deb.part") << "half";
  std::ofstream(config_ / "updates" / "readme.txt") << "mine";
  fs::create_symlink(outside, config_ / "updates" / "rasu-link.deb");

  Publish("0.1.11", package_, key_.Sign(package_, false));
  UpdaterSettings s = Settings();
  s.install_command.clear();
  Updater updater = MakeUpdater(s);
  auto staged = Through(updater);
  ASSERT_TRUE(staged.ok()) << staged.error();
  // A set, because directory iteration gives no fixed order.
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(config_ / "updates")) left.insert(e.path().filename().string());
  // The old package and the half-written one are gone; the new package and the three entries that
  // staging did not write remain.
  EXPECT_EQ(left, (std::set<std::string>{"rasu-0.1.11-rasu_0.1.11_amd64.deb", "rasu-folder", "readme.txt",
                                         "rasu-link.deb"}));
  // Writing or deleting through the link would have changed this file.
  EXPECT_EQ(Slurp(outside.string()), "keep me");
  EXPECT_EQ(Slurp(staged.value()), package_);
}

TEST_F(UpdaterServerTest, CancellingStopsAStalledDownloadAndLaterOnesFailAtOnce) {
  Publish("0.1.11", package_, key_.Sign(package_, false));
  // Takes precedence over the package that Publish put on the same path; the manifest is still
  // answered normally, so the check below succeeds.
  server_->ServeStalled("/pkg/rasu_0.1.11_amd64.deb");
  Updater updater = MakeUpdater(Settings());
  auto offer = updater.Check();
  ASSERT_TRUE(offer.ok() && offer.value()) << (offer.ok() ? "no offer" : offer.error());
  // Download blocks this thread, so the cancel has to come from another. Waiting for a stall makes
  // it land in the middle of the transfer and not before it.
  std::thread closer([&] {
    while (server_->stalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    updater.Cancel();
  });
  // Without the cancel this would wait for the 60 s stall limit and fail with libcurl's text.
  auto bytes = updater.Download(*offer.value());
  // Joined before the assertion, because returning from the test with a running thread object
  // would terminate the process.
  closer.join();
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), kHttpsGetCancelled);
  // A cancel is not used up by the download it stops: the same updater refuses later requests with
  // the same text, although the manifest could still be served.
  auto again = updater.Check();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), kHttpsGetCancelled);
  EXPECT_TRUE(NothingStaged());
}

// The page's calls through the core: check, then download_and_install, which
// ends the app through the window as the installer would.
class RecordingUi : public TestUi {
 public:
  RecordingUi() : TestUi([](const Json&) {}) {}
  // Notes the request and reports success without closing anything, so the core goes on running
  // and the test can look at what was asked.
  Status ChangeWindow(const std::string& label, WindowChange change) override {
    std::lock_guard<std::mutex> lock(mu);
    calls.push_back(label + "|" + (change == WindowChange::kDestroy ? "destroy" : "another change"));
    return Status::Ok();
  }
  std::mutex mu;
  std::vector<std::string> calls;
};

TEST_F(UpdaterServerTest, ThePagesCallsCheckThenInstallAndCloseTheWindow) {
  Publish("0.1.11", package_, key_.Sign(package_, true));
  // Declared before the core, which keeps a pointer to it: locals are destroyed in reverse order,
  // so it outlives the core.
  RecordingUi ui;
  Core core(Environment{(root_ / "home").string(), config_.string()}, &ui, 2);
  RegisterPlugins(core);
  UpdaterSettings s = Settings();
  // The same values as the settings struct, in the form of the configuration file's section, so
  // this also exercises the reading of them.
  Json settings = {{"updater",
                    {{"endpoints", s.endpoints},
                     {"pubkey", s.pubkey},
                     {"windows", {{"installMode", "passive"}}},
                     {"linux", {{"installCommand", s.install_command}}},
                     {"caFile", s.ca_file}}}};
  ASSERT_TRUE(core.InitPlugins(settings).ok());
  // The call takes no arguments and relies on the offer found by an earlier check, so without one
  // it must be refused.
  Reply early = testing_support::CallAndWait(core, "plugin:updater|download_and_install");
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.error(), "확인된 업데이트가 없습니다. 먼저 업데이트를 확인해 주세요");

  Reply check = testing_support::CallAndWait(core, "plugin:updater|check");
  ASSERT_TRUE(check.ok()) << check.error();
  // The page gets other names than the manifest uses: pub_date becomes date and notes becomes
  // body. The test passes no current version here, so 0.1.10 comes from the app and has to match
  // it.
  EXPECT_EQ(check.value(), (Json{{"version", "0.1.11"},
                                 {"currentVersion", "0.1.10"},
                                 {"date", "2026-12-01T00:00:00Z"},
                                 {"body", "교인 명부 속도 개선"}}));
  Reply install = testing_support::CallAndWait(core, "plugin:updater|download_and_install");
  ASSERT_TRUE(install.ok()) << install.error();
  EXPECT_EQ(WaitForInstalled(), package_);
  std::lock_guard<std::mutex> lock(ui.mu);
  // Exactly one change, and a destroy of the main window: closing it twice or closing another
  // window would fail here.
  EXPECT_EQ(ui.calls, std::vector<std::string>{"main|destroy"});
  core.Shutdown();
}

TEST_F(UpdaterServerTest, ClosingTheAppStopsADownloadAndTheFirstCheckClearsOldPackages) {
  fs::create_directories(config_ / "updates");
  // Has the name of a package staged by an earlier run.
  std::ofstream(config_ / "updates" / "rasu-0.1.10-rasu_0.1.10_amd64.deb") << "installed last time";
  Publish("0.1.11", package_, key_.Sign(package_, true));
  server_->ServeStalled("/pkg/rasu_0.1.11_amd64.deb");
  RecordingUi ui;
  auto core = std::make_unique<Core>(Environment{(root_ / "home").string(), config_.string()}, &ui, 2);
  RegisterPlugins(*core);
  UpdaterSettings s = Settings();
  Json settings = {{"updater", {{"endpoints", s.endpoints}, {"pubkey", s.pubkey},
                                {"linux", {{"installCommand", s.install_command}}}, {"caFile", s.ca_file}}}};
  ASSERT_TRUE(core->InitPlugins(settings).ok());
  ASSERT_TRUE(testing_support::CallAndWait(*core, "plugin:updater|check").ok());
  // The check does this cleaning by itself; nothing has been downloaded or staged yet.
  EXPECT_TRUE(NothingStaged()) << "the package of an earlier app life is gone";

  // Invoked without waiting, unlike CallAndWait, because this thread has to shut the core down
  // while the call is still running.
  std::promise<Reply> answer;
  core->Invoke("plugin:updater|download_and_install", Json::object(), {},
               [&answer](Reply r) { answer.set_value(std::move(r)); });
  while (server_->stalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  core->Shutdown();  // what closing the window does; waits for running calls
  // Shutdown has waited for the call, so the answer is already there.
  Reply r = answer.get_future().get();
  ASSERT_FALSE(r.ok());
  // The same text as after a direct Cancel: shutting down reaches the running download instead of
  // waiting for it to time out.
  EXPECT_EQ(r.error(), kHttpsGetCancelled);
  EXPECT_FALSE(fs::exists(installed_));
  std::lock_guard<std::mutex> lock(ui.mu);
  // A stopped download must not go on to the step that closes the window.
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(UpdaterServerTest, ThePagesCheckAnswersNullWhenUpToDate) {
  Publish("0.1.10", package_, key_.Sign(package_, true));
  RecordingUi ui;
  Core core(Environment{(root_ / "home").string(), config_.string()}, &ui, 2);
  RegisterPlugins(core);
  Json settings = {{"updater", {{"endpoints", {server_->Url("/updates/latest.json")}},
                                {"pubkey", key_.PublicKeySetting()}, {"caFile", ca_file_}}}};
  ASSERT_TRUE(core.InitPlugins(settings).ok());
  Reply check = testing_support::CallAndWait(core, "plugin:updater|check");
  ASSERT_TRUE(check.ok()) << check.error();
  // Being up to date is a successful answer with a null value; an error is kept for checks that
  // failed.
  EXPECT_TRUE(check.value().is_null());
  // The check left no offer behind, and these settings hold no install command either; the test
  // asks only that the call fails, not with which message.
  Reply install = testing_support::CallAndWait(core, "plugin:updater|download_and_install");
  EXPECT_FALSE(install.ok());
  core.Shutdown();
}

}  // namespace
}  // namespace rasu
