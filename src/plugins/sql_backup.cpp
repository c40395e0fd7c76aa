#include "plugins/sql_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "common/args.h"
#include "core/core.h"
#include "platform/confined.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"
#include "plugins/export_part_record.h"
#include "sql/sealed_backup.h"

namespace rasu {
namespace {

using R = Result<Json>;
namespace sb = sealed_backup;

constexpr char kInsideAppFolder[] = "앱 데이터 폴더 안에는 내보낼 수 없습니다. USB 등 다른 위치를 선택해 주세요.";
constexpr char kDamaged[] = "비밀번호가 올바르지 않거나 파일이 손상되었습니다.";
constexpr char kPasswordNeeded[] = "암호화된 백업입니다. 비밀번호를 입력해 주세요.";
constexpr char kNotDatabase[] = "백업 파일 내용이 올바른 라수 데이터베이스가 아닙니다.";
constexpr char kEmptyPassword[] = "백업 비밀번호가 비어 있습니다.";
constexpr char kBusy[] = "다른 백업 작업이 진행 중입니다. 끝난 뒤 다시 시도해 주세요.";
constexpr char kBadCandidate[] = "복원 임시 파일 이름이 올바르지 않습니다";
constexpr char kNoConfigFolder[] = "앱 데이터 폴더를 알 수 없습니다";
constexpr char kOutside[] = "앱 데이터 폴더 밖의 경로입니다";
constexpr char kNotRegular[] = "백업 파일이 일반 파일이 아닙니다";
constexpr char kCopyDamaged[] = "백업 사본 검사에 실패했습니다. 저장 공간을 확인한 뒤 다시 시도해 주세요.";
// SQLite's own refusal of an existing target, which the page has always seen.
constexpr char kTargetExists[] = "output file already exists";

constexpr char kExportTempName[] = "export-tmp.db";
constexpr char kRestoreTempName[] = "restore-tmp.part";
constexpr char kSqliteMagic[] = "SQLite format 3";  // with its NUL: 16 bytes

// One export or restore at a time: each has one temporary name.
std::mutex g_running;
// One automatic copy at a time: two copies under one name would share
// their part.
std::mutex g_copying;

// Wipes the text of a string argument in place (the password).
void Wipe(Json& args, const char* key) {
  if (!args.is_object()) return;
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return;
  auto& text = it->get_ref<std::string&>();
  OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

struct WipeOnExit {
  Json& args;
  const char* key;
  ~WipeOnExit() { Wipe(args, key); }
};

// The configuration folder's real location.
Result<std::string> ConfigFolder(const Core& core) {
  if (core.env().app_config.empty()) return Result<std::string>::Error(kNoConfigFolder);
  auto real = CanonicalPath(core.env().app_config);
  if (!real.ok()) return Result<std::string>::Error(kNoConfigFolder);
  return real;
}

// A file in an opened folder that is removed when this goes out of scope,
// unless Keep() was called.
class TempEntry {
 public:
  TempEntry(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
  TempEntry(const TempEntry&) = delete;
  TempEntry& operator=(const TempEntry&) = delete;
  ~TempEntry() {
    if (!kept_) (void)Ops().UnlinkAt(folder_, name_.c_str(), 0);
  }
  void Keep() { kept_ = true; }
  const std::string& name() const { return name_; }

 private:
  int folder_;
  std::string name_;
  bool kept_ = false;
};

// Flushes a folder's entries; `folder` may be an O_PATH descriptor.
int SyncFolder(int folder) {
  Fd dir(Ops().OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.ok() || Ops().Fsync(dir.get()) != 0) return -1;
  return dir.Close();
}

// Creates `name` in `folder` for writing, removing one left by an earlier
// run first (never following a link).
Fd CreateFresh(int folder, const std::string& name) {
  (void)Ops().UnlinkAt(folder, name.c_str(), 0);
  return Fd(Ops().OpenAt(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

// Maps the cipher's steps to the phases the page shows.
sb::Progress CipherProgress(const BackupProgressFn& progress) {
  return [&progress](sb::Step step, std::uint64_t done, std::uint64_t total) {
    if (!progress) return;
    if (step == sb::Step::kKey) progress("key", 0, 0);
    else progress("cipher", done, total);
  };
}

// Opens `path` (already canonical) for reading; a regular file only.
Result<Fd> OpenRegular(const std::string& path, std::uint64_t* size) {
  Fd fd = OpenNoLinks(path, O_RDONLY | O_NONBLOCK);
  if (!fd.ok()) return Result<Fd>::Error(LastOsError());
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Result<Fd>::Error(LastOsError());
  if (!S_ISREG(st.st_mode)) return Result<Fd>::Error(kNotRegular);
  if (int fl = ::fcntl(fd.get(), F_GETFL); fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
  *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

Status CopyPlain(int in, std::uint64_t size, int out, const BackupProgressFn& progress) {
  std::vector<unsigned char> buf(1 << 20);
  std::uint64_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(in, buf.data(), std::min<std::uint64_t>(buf.size(), size - done), static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::Error(LastOsError());
    if (n == 0) break;  // the file shrank; the validation of the copy will tell
    if (WriteFully(out, buf.data(), static_cast<std::size_t>(n)) != 0) return Status::Error(LastOsError());
    done += static_cast<std::uint64_t>(n);
    if (progress) progress("cipher", done, size);
  }
  return Status::Ok();
}

bool StartsAsSqlite(int fd) {
  char head[sizeof kSqliteMagic];
  return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
         std::memcmp(head, kSqliteMagic, sizeof head) == 0;
}

// Whether `name` in `folder` may receive a copy: absent or an empty regular
// file, what VACUUM INTO writes over; otherwise why not.
Status FreeForCopy(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Status::Ok() : Status::Error(LastOsError());
  }
  if (S_ISREG(st.st_mode) && st.st_size == 0) return Status::Ok();
  return Status::Error(kTargetExists);
}

// PRAGMA quick_check of the copy at `path` (opened read-only, no link
// followed), or SQLite's text when it cannot be read at all.
Status CheckCopy(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  Status out = Status::Ok();
  if (rc != SQLITE_OK) {
    out = Status::Error(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  } else {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
    if (verdict == nullptr || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
      out = Status::Error(kCopyDamaged);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace

Result<Json> BackupDatabase(Core& core, const Json& args) {
  auto db = ReadStringArg(args, kBackupDatabaseCommand, "db");
  if (!db.ok()) return R::Error(db.error());
  auto target = ReadStringArg(args, kBackupDatabaseCommand, "target");
  if (!target.ok()) return R::Error(target.error());
  std::shared_ptr<Pool> pool = core.databases().Find(db.value());
  if (pool == nullptr) return R::Error("database " + db.value() + " not loaded");
  const std::string& path = target.value();
  const auto slash = path.rfind('/');
  // The rule of the page's own VACUUM INTO decides on `target`; the part
  // beside it is then allowed with it.
  if (slash == std::string::npos || slash == path.size() - 1 || !AttachAllowed(path.c_str(), pool->connection_options())) {
    return R::Error("a database outside the application folder cannot be attached or written: " + path);
  }
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string part_name = "." + path.substr(slash + 1) + ".part";
  const std::string part_path = (slash == 0 ? "" : folder) + "/" + part_name;

  std::lock_guard<std::mutex> copying(g_copying);
  ParentAndName where;
  if (!OpenParentNoLinks(path, &where)) return R::Error(LastOsError());
  if (Status free = FreeForCopy(where.parent.get(), where.name); !free.ok()) return R::Error(free.message());
  (void)Ops().UnlinkAt(where.parent.get(), part_name.c_str(), 0);  // left by a copy that was cut off
  TempEntry part(where.parent.get(), part_name);
  {
    auto lease = pool->Acquire();
    if (!lease.ok()) return R::Error(lease.error());
    Connection& conn = lease.value().conn();
    conn.AllowAttachOf(part_path);
    auto done = conn.Execute("VACUUM INTO ?", Json::array({part_path}), BindRule::kPage);
    conn.AllowAttachOf("");
    if (!done.ok()) return R::Error(done.error());
  }
  if (Status checked = CheckCopy(part_path); !checked.ok()) return R::Error(checked.message());
  {
    Fd copy(Ops().OpenAt(where.parent.get(), part_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!copy.ok() || Ops().Fsync(copy.get()) != 0 || copy.Close() != 0) return R::Error(LastOsError());
  }
  // Never over a file with content; over an empty one, as VACUUM INTO would.
  if (Ops().RenameAt(where.parent.get(), part_name.c_str(), where.parent.get(), where.name.c_str(),
                     RENAME_NOREPLACE) != 0) {
    if (errno != EEXIST) return R::Error(LastOsError());
    if (Status free = FreeForCopy(where.parent.get(), where.name); !free.ok()) return R::Error(free.message());
    if (Ops().RenameAt(where.parent.get(), part_name.c_str(), where.parent.get(), where.name.c_str(), 0) != 0) {
      return R::Error(LastOsError());
    }
  }
  part.Keep();  // it is the target now
  if (SyncFolder(where.parent.get()) != 0) return R::Error(LastOsError());
  return Json(nullptr);
}

Result<Json> ExportEncrypted(Core& core, Json& args, const BackupProgressFn& progress) {
  WipeOnExit wipe{args, "password"};
  std::unique_lock<std::mutex> running(g_running, std::try_to_lock);
  if (!running.owns_lock()) return R::Error(kBusy);

  auto db = ReadStringArg(args, kExportEncryptedCommand, "db");
  if (!db.ok()) return R::Error(db.error());
  auto target = ReadStringArg(args, kExportEncryptedCommand, "target");
  if (!target.ok()) return R::Error(target.error());
  if (!args.contains("password") || !args["password"].is_string()) {
    return R::Error(ReadStringArg(args, kExportEncryptedCommand, "password").error());
  }
  const std::string& password = args["password"].get_ref<const std::string&>();
  if (password.empty()) return R::Error(kEmptyPassword);

  auto config = ConfigFolder(core);
  if (!config.ok()) return R::Error(config.error());
  // The save dialog's rule: a path the page may write, outside the app folder.
  auto resolved = core.permissions().ResolveFsPath(target.value());
  if (!resolved.ok()) return R::Error(resolved.error());
  if (IsInside(resolved.value(), config.value(), true)) return R::Error(kInsideAppFolder);
  std::shared_ptr<Pool> pool = core.databases().Find(db.value());
  if (pool == nullptr) return R::Error("database " + db.value() + " not loaded");

  auto backups = EnsureFolderInside(config.value() + "/backups", config.value(), kOutside);
  if (!backups.ok()) return R::Error(backups.error());
  Fd backups_fd = OpenNoLinks(backups.value(), O_PATH | O_DIRECTORY);
  if (!backups_fd.ok()) return R::Error(LastOsError());
  for (const char* stale : {"export-tmp.db", "export-tmp.db-journal"}) {
    (void)Ops().UnlinkAt(backups_fd.get(), stale, 0);
  }

  if (progress) progress("copy", 0, 0);
  TempEntry copy(backups_fd.get(), kExportTempName);
  {
    auto lease = pool->Acquire();
    if (!lease.ok()) return R::Error(lease.error());
    auto done = lease.value().conn().Execute("VACUUM INTO ?", Json::array({backups.value() + "/" + kExportTempName}),
                                             BindRule::kPage);
    if (!done.ok()) return R::Error(done.error());
  }
  std::uint64_t size = 0;
  auto in = OpenRegular(backups.value() + "/" + kExportTempName, &size);
  if (!in.ok()) return R::Error(in.error());

  ParentAndName where;
  if (!OpenParentNoLinks(resolved.value(), &where)) return R::Error(LastOsError());
  const std::string part_name = "." + where.name + ".part";
  // Recorded before it exists, and forgotten only after it was renamed or
  // removed (the record outlives `part` below), so that the start after a
  // killed export finds it (plugins/export_part_record.h).
  const std::string& target_path = resolved.value();
  const std::size_t slash = target_path.rfind('/');
  Fd config_fd = OpenNoLinks(config.value(), O_PATH | O_DIRECTORY);
  if (!config_fd.ok()) return R::Error(LastOsError());
  if (Status recorded = RecordExportPart(config_fd.get(), target_path.substr(0, slash + 1) + part_name); !recorded.ok()) {
    return R::Error(recorded.message());
  }
  // (A part that could not be removed stays on record for the next start.)
  struct ForgetOnExit {
    int config;
    int folder;
    const std::string& name;
    ~ForgetOnExit() {
      struct stat st;
      if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) ForgetExportPart(config);
    }
  } forget{config_fd.get(), where.parent.get(), part_name};
  TempEntry part(where.parent.get(), part_name);
  Fd out = CreateFresh(where.parent.get(), part.name());
  if (!out.ok()) return R::Error(LastOsError());
  if (Status sealed = sb::Seal(in.value().get(), size, out.get(), password, CipherProgress(progress)); !sealed.ok()) {
    return R::Error(sealed.message());
  }
  if (progress) progress("write", size, size);
  if (Ops().Fsync(out.get()) != 0 || out.Close() != 0) return R::Error(LastOsError());
  if (Ops().RenameAt(where.parent.get(), part.name().c_str(), where.parent.get(), where.name.c_str(), 0) != 0) {
    return R::Error(LastOsError());
  }
  part.Keep();  // it is the target now
  if (SyncFolder(where.parent.get()) != 0) return R::Error(LastOsError());
  return Json(nullptr);
}

Result<Json> StageRestore(Core& core, Json& args, const BackupProgressFn& progress) {
  WipeOnExit wipe{args, "password"};
  std::unique_lock<std::mutex> running(g_running, std::try_to_lock);
  if (!running.owns_lock()) return R::Error(kBusy);

  auto file = ReadStringArg(args, kStageRestoreCommand, "file");
  if (!file.ok()) return R::Error(file.error());
  auto candidate = ReadStringArg(args, kStageRestoreCommand, "candidate");
  if (!candidate.ok()) return R::Error(candidate.error());
  static const std::regex kCandidate("^rasu-restore-[a-z0-9-]+\\.db$");
  if (!std::regex_match(candidate.value(), kCandidate)) return R::Error(kBadCandidate);
  std::string_view password;
  if (auto it = args.find("password"); it != args.end() && !it->is_null()) {
    if (!it->is_string()) return R::Error(ReadStringArg(args, kStageRestoreCommand, "password").error());
    password = it->get_ref<const std::string&>();
  }

  auto config = ConfigFolder(core);
  if (!config.ok()) return R::Error(config.error());
  auto resolved = core.permissions().ResolveFsPath(file.value());
  if (!resolved.ok()) return R::Error(resolved.error());
  std::uint64_t size = 0;
  auto in = OpenRegular(resolved.value(), &size);
  if (!in.ok()) return R::Error(in.error());
  char head[sizeof kSqliteMagic] = {};
  ssize_t got = ::pread(in.value().get(), head, sizeof head, 0);
  if (got < 0) return R::Error(LastOsError());
  const bool encrypted = got >= static_cast<ssize_t>(sb::kMagicBytes) && std::memcmp(head, sb::kMagic, sb::kMagicBytes) == 0;
  const bool plain = got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kSqliteMagic, sizeof head) == 0;
  if (!encrypted && !plain) return R::Error(kNotDatabase);
  if (encrypted && password.empty()) return R::Error(kPasswordNeeded);

  Fd config_fd = OpenNoLinks(config.value(), O_PATH | O_DIRECTORY);
  if (!config_fd.ok()) return R::Error(LastOsError());
  TempEntry temp(config_fd.get(), kRestoreTempName);
  Fd out = CreateFresh(config_fd.get(), temp.name());
  if (!out.ok()) return R::Error(LastOsError());
  if (encrypted) {
    sb::OpenOutcome opened = sb::Open(in.value().get(), size, out.get(), password, CipherProgress(progress));
    if (opened.kind == sb::Opened::kDamaged) return R::Error(kDamaged);
    if (opened.kind == sb::Opened::kFailed) return R::Error(opened.error);
  } else {
    if (Status copied = CopyPlain(in.value().get(), size, out.get(), progress); !copied.ok()) {
      return R::Error(copied.message());
    }
  }
  if (!StartsAsSqlite(out.get())) return R::Error(kNotDatabase);
  if (progress) progress("write", size, size);
  if (Ops().Fsync(out.get()) != 0 || out.Close() != 0) return R::Error(LastOsError());
  // The folder is flushed by the swap's own renames; until then the
  // candidate is only a copy.
  if (Ops().RenameAt(config_fd.get(), temp.name().c_str(), config_fd.get(), candidate.value().c_str(),
                     RENAME_NOREPLACE) != 0) {
    return R::Error(LastOsError());
  }
  temp.Keep();
  return Json{{"encrypted", encrypted}};
}

}  // namespace rasu
