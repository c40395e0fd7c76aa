// The encrypted backup file (sql/sealed_backup.h) and the two native backup
// operations over it (plugin:sql|export_encrypted, plugin:sql|stage_restore):
// the format against a known answer computed with Python's hashlib and
// cryptography, the round trip across several cipher pieces, every kind of
// damage answering the one refusal, and no temporary file left on any path.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <vector>

#include "sql/sealed_backup.h"
#include "sql_fixture.h"
#include "support/failing_ops.h"

namespace rasu {
namespace {

namespace fs = std::filesystem;
namespace sb = sealed_backup;
using Bytes = std::vector<unsigned char>;

const std::string kPassword = "교회비번 2026!";  // UTF-8 bytes on both sides
// The single message for a wrong password and for a changed or cut file. The refusal cases below
// compare against the whole text, so a caller can't tell from it which of the two happened.
constexpr char kDamaged[] = "비밀번호가 올바르지 않거나 파일이 손상되었습니다.";

// "SQLite format 3\0" and then varied bytes.
Bytes SamplePlain(std::size_t size) {
  // The array holds 16 bytes, the closing NUL included, and `sizeof head` counts that NUL, so it
  // is copied too. From index 16 on the formula takes over: 16 * 31 + 7 = 503, and 503 & 0xff =
  // 247. A size below 16 gives just the start of the header.
  static const char head[] = "SQLite format 3";
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = i < sizeof head ? head[i] : static_cast<unsigned char>((i * 31 + 7) & 0xff);
  return out;
}

// Turns two digits at a time into one byte, so "5241" becomes 0x52, 0x41. Comparing `i + 1` with
// the size drops an odd last digit and lets empty input through without the unsigned wrap that
// `size() - 1` would give.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// An anonymous in-memory file holding `bytes`, its offset at 0.
Fd MemFile(const Bytes& bytes = {}) {
  Fd fd(memfd_create("rasu-sealed-test", MFD_CLOEXEC));
  // An empty file needs no write. After a write the offset stands at the end, so without the seek
  // below a reader using the descriptor's offset would find nothing.
  if (!bytes.empty()) EXPECT_EQ(WriteFully(fd.get(), bytes.data(), bytes.size()), 0);
  ::lseek(fd.get(), 0, SEEK_SET);
  return fd;
}

// Seeks to the end to learn the size, then reads with pread from offset 0. The descriptor stays
// with the caller and its offset is left at the end, so a plain read afterwards would return
// nothing.
Bytes Contents(int fd) {
  Bytes out(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
  EXPECT_EQ(::pread(fd, out.data(), out.size(), 0), static_cast<ssize_t>(out.size()));
  return out;
}

// Seals between two in-memory files and returns what was written. With `fixed` null, Seal picks
// its own salt and nonce; a value pins both, which makes the output repeatable. A failure is
// recorded with EXPECT because ASSERT can't be used in a function that returns a value; the caller
// then goes on with whatever bytes are there.
Bytes SealBytes(const Bytes& plain, const std::string& password, const sb::FixedRandom* fixed = nullptr) {
  Fd in = MemFile(plain);
  Fd out = MemFile();
  Status s = sb::Seal(in.get(), plain.size(), out.get(), password, nullptr, fixed);
  EXPECT_TRUE(s.ok()) << s.message();
  return Contents(out.get());
}

// `plain` is overwritten with the output file's content whatever the outcome, so it means
// something only when the returned kind is kOpened. The caller checks the kind; nothing is
// asserted about it here.
sb::OpenOutcome OpenBytes(const Bytes& sealed, const std::string& password, Bytes* plain) {
  Fd in = MemFile(sealed);
  Fd out = MemFile();
  sb::OpenOutcome o = sb::Open(in.get(), sealed.size(), out.get(), password, nullptr);
  *plain = Contents(out.get());
  return o;
}

TEST(SealedBackupTest, MatchesTheKnownAnswerOfAnIndependentImplementation) {
  // Python: pbkdf2_hmac("sha256", pw.encode("utf-8"), salt, 600000, 32), then
  // b"RASUBAK1" + salt + nonce + AESGCM(key).encrypt(nonce, plain, None).
  sb::FixedRandom fixed{};
  // Salt 00 to 0f and nonce a0 to ab, the same bytes that follow the eight magic bytes in the
  // expected hex. With fresh random values no fixed answer could match.
  for (int i = 0; i < 16; ++i) fixed.salt[i] = static_cast<unsigned char>(i);
  for (int i = 0; i < 12; ++i) fixed.nonce[i] = static_cast<unsigned char>(0xa0 + i);
  // 152 bytes: 8 magic, 16 salt, 12 nonce, 100 of ciphertext and a 16-byte tag. A change to the
  // layout, the iteration count or the password encoding breaks this comparison, and would also
  // make existing backups unreadable.
  const Bytes expected = FromHex(
      "5241535542414b31000102030405060708090a0b0c0d0e0fa0a1a2a3a4a5a6a7a8a9aaabc5fb0f5313e73534af4a9fd5"
      "fc4984e54abfa78a6234665a540a8e950a7b3328dde2696404bdc0b65c54a0ab22fdf0f62e389224ca43ed85add81d20"
      "228175b9cd96e87fe56b99ef1d2c25cf182a8463a3f8fcd9f102a9bcd91ba52dff876015edf750d42e2da58f70cd4257"
      "4e56f9062efd99cb");
  const Bytes plain = SamplePlain(100);
  // Both directions are held against the known bytes. Opening `expected` instead of our own output
  // means a mistake made alike in Seal and Open can't cancel itself out.
  EXPECT_EQ(SealBytes(plain, kPassword, &fixed), expected);
  Bytes opened;
  EXPECT_EQ(OpenBytes(expected, kPassword, &opened).kind, sb::Opened::kOpened);
  EXPECT_EQ(opened, plain);
}

TEST(SealedBackupTest, RoundTripsAcrossPiecesWithFreshSaltAndNonceAndReportsProgress) {
  // An empty database image, a single byte, and 2 * 1048576 + 12345 = 2109497 bytes, a length that
  // is no round multiple and so leaves a short last piece.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{(1 << 20) * 2 + 12345}}) {
    const Bytes plain = SamplePlain(size);
    const Bytes a = SealBytes(plain, kPassword);
    const Bytes b = SealBytes(plain, kPassword);
    // The fixed overhead is 8 + 16 + 12 + 16 = 52 bytes, so the empty input still gives a 52-byte
    // file and the largest one 2109549 bytes. GCM adds no padding.
    ASSERT_EQ(a.size(), size + 52) << size;
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 8), Bytes({'R', 'A', 'S', 'U', 'B', 'A', 'K', '1'}));
    // Bytes 8 to 35 are the salt and the nonce. Sealing the same data twice with the same password
    // must differ here: AES-GCM loses its protection when a key and nonce pair is used again.
    EXPECT_NE(Bytes(a.begin() + 8, a.begin() + 36), Bytes(b.begin() + 8, b.begin() + 36)) << "salt and nonce";

    Fd in = MemFile(a);
    Fd out = MemFile();
    std::vector<std::pair<sb::Step, std::uint64_t>> steps;
    auto o = sb::Open(in.get(), a.size(), out.get(), kPassword,
                      [&](sb::Step s, std::uint64_t done, std::uint64_t total) {
                        // The total is the plaintext size, not the sealed size, and holds for the
                        // key step as well, so a progress display can use it from the first call
                        // on.
                        EXPECT_EQ(total, size);
                        steps.emplace_back(s, done);
                      });
    ASSERT_EQ(o.kind, sb::Opened::kOpened) << size;
    EXPECT_EQ(Contents(out.get()), plain) << size;
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front().first, sb::Step::kKey);
    // The last report must reach the full size. For the empty input that is still a cipher report
    // with 0 done, which is why at least two steps are required even there.
    EXPECT_EQ(steps.back(), std::make_pair(sb::Step::kCipher, std::uint64_t{size}));
  }
}

TEST(SealedBackupTest, AWrongPasswordAnyChangedByteOrACutFileIsTheOneRefusal) {
  const Bytes sealed = SealBytes(SamplePlain(3000), kPassword);
  // Changes one bit in a copy, leaving `sealed` as it was for the next case. flip(3), for example,
  // turns the 'U' of the magic (0x55) into 'T' (0x54).
  auto flip = [&](std::size_t at) {
    Bytes copy = sealed;
    copy[at] ^= 0x01;
    return copy;
  };
  // The sealed file has 3052 bytes: salt from 8, nonce from 24, ciphertext from 36, tag from 3036.
  // The 52-byte cut is the shortest length the format allows, so it has to fail on the tag check:
  // the 16 bytes after the header are ciphertext and don't authenticate an empty body. The 36-byte
  // and empty files are too short to hold a tag, and must be refused without reading past their
  // end.
  const std::vector<std::tuple<const char*, Bytes, std::string>> cases = {
      {"wrong password", sealed, "교회비번 2027!"},
      {"magic byte", flip(3), kPassword},
      {"salt byte", flip(8), kPassword},
      {"nonce byte", flip(30), kPassword},
      {"ciphertext byte", flip(36 + 1000), kPassword},
      {"tag byte", flip(sealed.size() - 1), kPassword},
      {"last byte cut", Bytes(sealed.begin(), sealed.end() - 1), kPassword},
      {"header and tag only", Bytes(sealed.begin(), sealed.begin() + 52), kPassword},
      {"header only", Bytes(sealed.begin(), sealed.begin() + 36), kPassword},
      {"empty", Bytes(), kPassword},
  };
  for (const auto& [label, bytes, password] : cases) {
    Bytes plain;
    EXPECT_EQ(OpenBytes(bytes, password, &plain).kind, sb::Opened::kDamaged) << label;
  }
}

// ---------------------------------------------------------------------------
// The two plugin operations on a real configuration folder.

class BackupFileTest : public SqlFixture {
 protected:
  // The base fixture has to be set up first, since the statements run through it and the folders
  // derive from its `dir_`. The row inserted here is the one the copy test looks for in the
  // finished backup.
  void SetUp() override {
    SqlFixture::SetUp();
    MustExecute("CREATE TABLE people (id TEXT PRIMARY KEY, name TEXT)");
    MustExecute("INSERT INTO people VALUES ('p1', '김보관')");
    fs::create_directories(docs());
  }

  // Exports into this folder work without a dialog pick, while a sibling such as "usb" needs one.
  // It must exist before Leftovers runs, because the directory iterator throws on a missing
  // folder.
  fs::path docs() const { return fs::path(dir_) / "라수"; }
  fs::path config() const { return fs::path(config_); }

  Reply Export(const fs::path& target, const std::string& password = kPassword) {
    return Call("plugin:sql|export_encrypted",
                Json{{"db", kRasuDb}, {"target", target.string()}, {"password", password}});
  }
  // The password is a Json value so that a test can send null, which is how a request without a
  // password looks.
  Reply Stage(const fs::path& file, Json password, const std::string& candidate = "rasu-restore-abc-1.db") {
    return Call("plugin:sql|stage_restore", Json{{"file", file.string()}, {"password", password}, {"candidate", candidate}});
  }

  // Files of the configuration folder and its backups folder other than the
  // live database and its journals.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(config())) {
      const std::string name = e.path().filename().string();
      // The prefix covers rasu.db, rasu.db-wal and the like. A restore candidate such as
      // rasu-restore-abc-1.db has '-' where the prefix has '.', so it is listed. Folders are
      // skipped, but files inside them are found by the recursive walk.
      if (name.rfind("rasu.db", 0) == 0 || e.is_directory()) continue;
      out.push_back(fs::relative(e.path(), config()).string());
    }
    // In the target folder just the names with a leading dot count, as the export's part is named
    // ".a.rasubak.part" for "a.rasubak". A finished export is therefore not a leftover.
    for (const auto& e : fs::directory_iterator(docs())) {
      if (e.path().filename().string().front() == '.') out.push_back(e.path().filename().string());
    }
    return out;
  }

  // A file that can't be opened gives an empty result and no error, so a test that needs the file
  // to exist has to compare content or check for it separately.
  static Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces existing content. The temporary stream is closed at the end of the statement, so the
  // bytes are handed over before the next operation opens the file. A failed write is not
  // reported.
  static void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

TEST_F(BackupFileTest, ExportThenStageGivesTheDatabaseBackAndLeavesNoTemporaryFile) {
  // A copy and a part left by an export that was cut off are replaced.
  fs::create_directories(config() / "backups");
  // One stray byte in each place, neither a database nor a sealed file. If the export reused them
  // or refused because they exist, the calls below would fail.
  WriteAll(config() / "backups" / "export-tmp.db", {'x'});
  WriteAll(docs() / ".a.rasubak.part", {'y'});
  const fs::path target = docs() / "a.rasubak";
  Reply exported = Export(target);
  ASSERT_TRUE(exported.ok()) << exported.error();
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  Bytes plain;
  const Bytes sealed = ReadAll(target);
  // Opens the export with the library directly, outside the plugin. The resulting bytes are then
  // the reference for what staging has to produce.
  ASSERT_EQ(OpenBytes(sealed, kPassword, &plain).kind, sb::Opened::kOpened);
  ASSERT_GE(plain.size(), 16u);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 15), "SQLite format 3");

  WriteAll(config() / "restore-tmp.part", {'z'});
  Reply staged = Stage(target, kPassword);
  ASSERT_TRUE(staged.ok()) << staged.error();
  EXPECT_EQ(staged.value(), Json({{"encrypted", true}}));
  EXPECT_EQ(ReadAll(config() / "rasu-restore-abc-1.db"), plain);
  // The candidate is the result of staging and is meant to stay; the stale restore-tmp.part
  // planted above must be gone.
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"rasu-restore-abc-1.db"});

  // A plain copy is staged as it is; the candidate name is never replaced.
  const fs::path copy = docs() / "plain.db";
  WriteAll(copy, plain);
  Reply again = Stage(copy, nullptr, "rasu-restore-abc-2.db");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), Json({{"encrypted", false}}));
  EXPECT_EQ(ReadAll(config() / "rasu-restore-abc-2.db"), plain);
  // The name is taken by the previous call, so this one must fail, and the file already staged
  // must be neither emptied nor removed on the way out.
  Reply taken = Stage(copy, nullptr, "rasu-restore-abc-2.db");
  EXPECT_FALSE(taken.ok());
  EXPECT_EQ(ReadAll(config() / "rasu-restore-abc-2.db"), plain);
}

TEST_F(BackupFileTest, RefusalsLeaveNoCandidateAndNoTemporaryFile) {
  const fs::path good = docs() / "good.rasubak";
  ASSERT_TRUE(Export(good).ok());
  const Bytes sealed = ReadAll(good);
  Bytes flipped = sealed;
  // The tag takes the last 16 bytes, so 20 from the end is the fourth-last ciphertext byte. Nearly
  // everything has been decrypted by the time the tag exposes the change, and that output must not
  // survive as a candidate.
  flipped[sealed.size() - 20] ^= 0x80;
  // Sealed correctly with the right password, so decryption succeeds and the refusal has to come
  // from the look at the decrypted content.
  const Bytes not_sqlite = SealBytes(Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'}, kPassword);
  struct Case {
    const char* label;
    Bytes content;
    Json password;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wrong password", sealed, "다른 비밀번호", kDamaged},
      {"flipped byte", flipped, kPassword, kDamaged},
      {"truncated", Bytes(sealed.begin(), sealed.end() - 100), kPassword, kDamaged},
      {"no password", sealed, nullptr, "암호화된 백업입니다. 비밀번호를 입력해 주세요."},
      {"encrypted, not SQLite", not_sqlite, kPassword, "백업 파일 내용이 올바른 라수 데이터베이스가 아닙니다."},
      {"plain, not SQLite", Bytes{'P', 'K', 3, 4}, nullptr, "백업 파일 내용이 올바른 라수 데이터베이스가 아닙니다."},
  };
  for (const Case& c : cases) {
    const fs::path file = docs() / "bad.rasubak";
    WriteAll(file, c.content);
    Reply r = Stage(file, c.password);
    EXPECT_FALSE(r.ok()) << c.label;
    EXPECT_EQ(r.error(), c.error) << c.label;
    fs::remove(file);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << c.label;
  }
  // Joined to the configuration folder this name would lead to its parent, so the candidate must
  // be refused by its name before a path is built from it.
  EXPECT_EQ(Stage(good, kPassword, "../rasu.db").error(), "복원 임시 파일 이름이 올바르지 않습니다");
  // The content is a valid backup and the password is right, which leaves the location as the
  // reason for the refusal.
  WriteAll(fs::path(dir_) / "elsewhere.rasubak", sealed);
  EXPECT_FALSE(Stage(fs::path(dir_) / "elsewhere.rasubak", kPassword).ok()) << "neither in the scope nor picked";
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(BackupFileTest, ExportTargetsInsideTheAppFolderOrOutsideTheScopeAreRefused) {
  // Taken before the attempts, because an export that went through to rasu.db would overwrite the
  // live database. The comparison after the loop shows that the refusal came before the write.
  const Bytes live = ReadAll(config() / "rasu.db");
  for (const fs::path& inside : {config() / "rasu.db", config() / "rasu.db-wal", config() / "backups" / "x.rasubak"}) {
    Reply r = Export(inside);
    EXPECT_EQ(r.error(), "앱 데이터 폴더 안에는 내보낼 수 없습니다. USB 등 다른 위치를 선택해 주세요.") << inside;
  }
  EXPECT_EQ(ReadAll(config() / "rasu.db"), live);
  EXPECT_FALSE(fs::exists(config() / "backups" / "x.rasubak"));

  const fs::path outside = fs::path(dir_) / "usb" / "x.rasubak";
  // The folder has to exist, or the first export could fail for want of a directory instead of
  // permission. The same path succeeds once it is allowed as picked.
  fs::create_directories(outside.parent_path());
  EXPECT_FALSE(Export(outside).ok()) << "not picked in a dialog";
  core_->permissions().AllowPickedPath(outside.string(), false);
  Reply picked = Export(outside);
  EXPECT_TRUE(picked.ok()) << picked.error();
  EXPECT_EQ(Export(docs() / "y.rasubak", "").error(), "백업 비밀번호가 비어 있습니다.");
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Fails every fsync of a file whose path contains `part`.
class FailingSync : public FileOps {
 public:
  explicit FailingSync(std::string part) : part_(std::move(part)) {}
  int Fsync(int fd) override {
    char buf[4096];
    // Asks the kernel for the path behind the descriptor, since fsync receives no name. readlink
    // adds no closing NUL, so the string is built from the returned length; if the lookup fails,
    // the real fsync runs.
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    if (n > 0 && std::string(buf, static_cast<std::size_t>(n)).find(part_) != std::string::npos) {
      errno = EIO;
      return -1;
    }
    return FileOps::Fsync(fd);
  }

 private:
  std::string part_;
};

TEST_F(BackupFileTest, AFailedFlushLeavesNeitherTheTargetNorAnyTemporaryFile) {
  const fs::path target = docs() / "b.rasubak";
  {
    // The braces end the injected failure before the checks. `failing` is declared ahead of
    // `scope`, so it outlives the scope that points to it.
    FailingSync failing(".b.rasubak.part");
    ScopedFileOps scope(&failing);
    Reply r = Export(target);
    EXPECT_EQ(r.error(), "Input/output error (os error 5)");
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // The same export without the failure has to work, which shows that the failed one left nothing
  // in its way, and it supplies the file for the staging half.
  ASSERT_TRUE(Export(target).ok());
  {
    FailingSync failing("restore-tmp.part");
    ScopedFileOps scope(&failing);
    EXPECT_EQ(Stage(target, kPassword).error(), "Input/output error (os error 5)");
  }
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// While an export's part exists its path is on record in the configuration
// folder, and the record is gone once the export ended either way; the state
// a kill leaves (record and part) is cleaned up by the next start, which
// never touches the finished export of the same name. A record that cannot
// be written refuses the export before anything is written beside the
// target; a part that cannot be removed stays on record.
TEST_F(BackupFileTest, AnExportsPartIsOnRecordWhileItExistsAndAKilledOnesIsRemovedAtTheNextStart) {
  const fs::path target = docs() / "k.rasubak";
  const fs::path part = docs() / ".k.rasubak.part";
  const fs::path record = config() / "export-part.json";
  auto read_text = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // At the part's flush: what lies on disk at that moment, as a kill would leave it.
  struct Snapshot : FileOps {
    std::function<void()> at_flush;
    std::string part;
    int Fsync(int fd) override {
      char buf[4096];
      ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
      // Compares the whole path, so the snapshot is taken while the file still has its part name,
      // before the rename to the target.
      if (n > 0 && std::string(buf, static_cast<std::size_t>(n)) == part && at_flush) at_flush();
      return FileOps::Fsync(fd);
    }
  } snapshot;
  snapshot.part = part.string();
  std::string recorded;
  bool part_seen = false;
  snapshot.at_flush = [&] {
    recorded = read_text(record);
    part_seen = fs::exists(part);
  };
  {
    ScopedFileOps scope(&snapshot);
    Reply r = Export(target);
    ASSERT_TRUE(r.ok()) << r.error();
  }
  EXPECT_TRUE(part_seen);
  // Had the hook not run, `recorded` would be empty and the parse would throw, so a missed flush
  // can't pass unnoticed.
  EXPECT_EQ(Json::parse(recorded), Json({{"part", part.string()}}));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << "neither the record nor the part stays";

  // Killed at that moment: the record and the part are there, beside an
  // earlier export under the target's name.
  const Bytes earlier = ReadAll(target);
  // Rebuilds the state of the kill from the text captured at the flush, not from a hand-written
  // record, so the next start reads exactly what an export writes.
  std::ofstream(record) << recorded;
  WriteAll(part, Bytes(4096, 0x5a));
  auto restart = [&] {
    // Resetting first destroys the old core before the new one is built. A bare assignment would
    // build the new one while the old still lived on the same folder.
    core_.reset();
    core_ = std::make_unique<Core>(Environment{dir_, config_}, &ui_, 8);
    core_->Register(MakeSqlPlugin(*core_));
    return core_->InitPlugins(Json{{"sql", Json{{"preload", Json::array({kRasuDb})}}}});
  };
  Status started = restart();
  ASSERT_TRUE(started.ok()) << started.message();
  EXPECT_FALSE(fs::exists(part));
  EXPECT_EQ(ReadAll(target), earlier);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // The record cannot take its name: refused, nothing beside the target.
  fs::remove(target);
  {
    // The record gets its name by a rename, and that rename fails here. The target was removed
    // just before, so its absence afterwards shows that the export created nothing.
    testing_support::FailingOps failing(testing_support::FailingOps::Op::kRename, 1, ENOSPC, "export-part.json");
    ScopedFileOps scope(&failing);
    EXPECT_EQ(Export(target).error(), "No space left on device (os error 28)");
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // A failed export whose part cannot be removed leaves it on record, and
  // the next start removes it.
  struct StuckPart : FileOps {
    std::string path;
    int Fsync(int fd) override {
      char buf[4096];
      ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
      if (n > 0 && std::string(buf, static_cast<std::size_t>(n)) == path) {
        errno = EIO;
        return -1;
      }
      return FileOps::Fsync(fd);
    }
    int UnlinkAt(int dir, const char* name, int flags) override {
      if (std::string(name) == ".k.rasubak.part") {
        errno = EBUSY;
        return -1;
      }
      return FileOps::UnlinkAt(dir, name, flags);
    }
  } stuck;
  stuck.path = part.string();
  {
    ScopedFileOps scope(&stuck);
    // Two things go wrong, the flush with EIO and the removal with EBUSY. The caller is told of
    // the first, the reason the export failed, not of the cleanup.
    EXPECT_EQ(Export(target).error(), "Input/output error (os error 5)");
  }
  EXPECT_TRUE(fs::exists(part));
  EXPECT_EQ(Json::parse(read_text(record)), Json({{"part", part.string()}}));
  // The scope has ended, so removal works again. The start finds the part through the record and
  // takes away both.
  started = restart();
  ASSERT_TRUE(started.ok()) << started.message();
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Fails every rename whose source name is `from`.
class FailingRename : public FileOps {
 public:
  explicit FailingRename(std::string from) : from_(std::move(from)) {}
  int RenameAt(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) override {
    // Matches the bare source name, as the folder is passed separately as a descriptor. Other
    // renames go through to the real call.
    if (from_ == from) {
      errno = ENOSPC;
      return -1;
    }
    return FileOps::RenameAt(from_dir, from, to_dir, to, flags);
  }

 private:
  std::string from_;
};

// The automatic copy: whatever step fails, nothing appears under the
// backup's name and no part is left; the copy that succeeds is a whole,
// readable database.
TEST_F(BackupFileTest, ACopyFailingAtAnyStepLeavesNoFileUnderTheBackupsName) {
  const fs::path backups = config() / "backups";
  fs::create_directories(backups);
  const fs::path target = backups / "rasu-20261218-020000.db";
  const std::string part = ".rasu-20261218-020000.db.part";
  auto copy = [&] { return Call("plugin:sql|backup_database", Json{{"db", kRasuDb}, {"target", target.string()}}); };
  struct Case {
    const char* step;
    std::function<Reply()> run;
    std::string error;
  };
  // The cases run in order on one target, so each also depends on the previous one having cleaned
  // up. Every fault lives inside its own lambda and is gone before the checks. The empty error of
  // the first case means that its text is not compared.
  const Case cases[] = {
      {"the copy cannot be written (a folder in the part's place)",
       [&] {
         fs::create_directories(backups / part);
         Reply r = copy();
         // Removes the blocking folder again so that the next case can create a file under that
         // name. Leftovers would not notice it, since it skips folders.
         fs::remove(backups / part);
         return r;
       },
       ""},
      {"the copy cannot be flushed",
       [&] {
         FailingSync failing(part);
         ScopedFileOps scope(&failing);
         return copy();
       },
       "Input/output error (os error 5)"},
      {"the copy cannot take its name (a full disk)",
       [&] {
         FailingRename failing(part);
         ScopedFileOps scope(&failing);
         return copy();
       },
       "No space left on device (os error 28)"},
  };
  for (const Case& c : cases) {
    Reply r = c.run();
    EXPECT_FALSE(r.ok()) << c.step;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << c.step;
    }
    EXPECT_FALSE(fs::exists(target)) << c.step;
    EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << c.step;
  }

  ASSERT_TRUE(copy().ok());
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"backups/rasu-20261218-020000.db"});
  sqlite3* db = nullptr;
  // Opened with SQLite itself and read-only, so a missing file is an error rather than a new empty
  // database.
  ASSERT_EQ(sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string name;
  sqlite3_exec(
      db, "SELECT name FROM people",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0];
        return 0;
      },
      &name, nullptr);
  sqlite3_close(db);
  // If the query failed or found no row, the callback would not run and `name` would still be
  // empty, so this one comparison covers both.
  EXPECT_EQ(name, "김보관");
}

// Like VACUUM INTO: a file with content is never replaced, an empty one is;
// a place the page may not write is refused before anything is written.
TEST_F(BackupFileTest, ACopyKeepsVacuumIntosRulesForItsTarget) {
  auto copy = [&](const fs::path& target) {
    return Call("plugin:sql|backup_database", Json{{"db", kRasuDb}, {"target", target.string()}});
  };
  const fs::path taken = config() / "taken.db";
  WriteAll(taken, {'k', 'e', 'e', 'p'});
  EXPECT_EQ(copy(taken).error(), "output file already exists");
  EXPECT_EQ(ReadAll(taken), (Bytes{'k', 'e', 'e', 'p'}));

  const fs::path empty = config() / "empty.db";
  WriteAll(empty, {});
  ASSERT_TRUE(copy(empty).ok());
  // SQLite page sizes are powers of two from 512 up, so a whole database file is a multiple of
  // 512. Zero passes that test too, hence the separate check that something was written.
  EXPECT_EQ(ReadAll(empty).size() % 512, 0u);
  EXPECT_GT(ReadAll(empty).size(), 0u);

  // The folder is one that encrypted exports may write to without a pick, yet the plain copy is
  // refused there.
  const fs::path outside = docs() / "not-picked.db";
  EXPECT_NE(copy(outside).error().find("outside the application folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(outside));
  std::vector<std::string> left = Leftovers();
  // Directory iteration has no defined order, so two names have to be sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"empty.db", "taken.db"}));
}

}  // namespace
}  // namespace rasu
