#include "plugins/restore_recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <regex>

#include "platform/confined.h"
#include "platform/os_error.h"
#include "plugins/export_part_record.h"

namespace rasu {
namespace {

constexpr char kLive[] = "rasu.db";
constexpr char kSafetyPrefix[] = "rasu.db.pre-restore-";
constexpr char kIncomingPrefix[] = "rasu-restore-";
constexpr char kStagingName[] = "restore-tmp.part";
// The journals beside a database file, in the order they go back.
constexpr const char* kJournals[] = {"-wal", "-shm"};

constexpr char kRollbackFailed[] =
    "복원이 중단되어 이전 자료로 되돌리던 중 파일을 옮기지 못했습니다. 앱 데이터 폴더의 rasu.db.pre-restore- 파일을 "
    "확인해 주세요";

constexpr char kBackupFolder[] = "backups";
// The export's temporary copy, and the copy's temporary name of earlier builds.
constexpr const char* kCopyTemporaries[] = {"export-tmp.db", "export-tmp.db-journal", "backup-tmp.db",
                                            "backup-tmp.db-journal"};

// ".rasu-{anything}.db.part": a database copy that never became its file.
bool IsCopyPart(const std::string& name) {
  static const std::regex kPart("^\\.rasu-.+\\.db\\.part$");
  return std::regex_match(name, kPart);
}

bool Has(const std::set<std::string>& present, const std::string& name) { return present.count(name) > 0; }

// The id of an incoming copy's name ("rasu-restore-{id}.db"), or "".
std::string IncomingId(const std::string& name) {
  static const std::regex kIncoming("^rasu-restore-([a-z0-9-]+)\\.db$");
  std::smatch m;
  return std::regex_match(name, m, kIncoming) ? m[1].str() : std::string();
}

// Names of the folder's entries (any kind); false when it cannot be read.
bool ListFolder(int folder, std::set<std::string>* out) {
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") out->insert(std::move(name));
  }
  const bool ok = errno == 0;
  ::closedir(dir);
  return ok;
}

int SyncFolder(int folder) {
  Fd dir(Ops().OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.ok() || Ops().Fsync(dir.get()) != 0) return -1;
  return dir.Close();
}

}  // namespace

RestoreRecoveryPlan PlanRestoreRecovery(const std::set<std::string>& present) {
  RestoreRecoveryPlan plan;
  if (!Has(present, kLive)) {
    std::vector<std::string> interrupted;
    for (const std::string& name : present) {
      const std::string id = IncomingId(name);
      if (!id.empty() && Has(present, kSafetyPrefix + id)) interrupted.push_back(id);
    }
    if (interrupted.size() == 1) {
      const std::string safety = kSafetyPrefix + interrupted[0];
      for (const char* journal : kJournals) {
        if (Has(present, safety + journal) && !Has(present, kLive + std::string(journal))) {
          plan.moves.push_back({safety + journal, kLive + std::string(journal)});
        }
      }
      plan.moves.push_back({safety, kLive});
    }
  }
  for (const std::string& name : present) {
    if (name == kStagingName || name.rfind(kIncomingPrefix, 0) == 0 || IsCopyPart(name)) {
      plan.removals.push_back(name);
    }
  }
  return plan;
}

std::vector<std::string> PlanBackupFolderCleanup(const std::set<std::string>& present) {
  std::vector<std::string> out;
  for (const std::string& name : present) {
    if (IsCopyPart(name) || std::find(std::begin(kCopyTemporaries), std::end(kCopyTemporaries), name) !=
                                std::end(kCopyTemporaries)) {
      out.push_back(name);
    }
  }
  return out;
}

Status InstanceLock::AcquireAndRecover(const std::string& folder) {
  auto real = CanonicalPath(folder);
  if (!real.ok()) return Status::Error(real.error());
  Fd dir = OpenNoLinks(real.value(), O_PATH | O_DIRECTORY);
  if (!dir.ok()) return Status::Error(LastOsError());

  lock_ = Fd(Ops().OpenAt(dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (lock_.ok() && ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    // Another process of the app works in this folder, perhaps in the middle
    // of its own restore: its files are left alone.
    (void)::flock(lock_.get(), LOCK_SH);
    return Status::Ok();
  }
  // (Where the folder cannot be locked the recovery still runs: a single
  // process is by far the usual case.)

  std::set<std::string> present;
  if (!ListFolder(dir.get(), &present)) return Status::Error(LastOsError());
  const RestoreRecoveryPlan plan = PlanRestoreRecovery(present);
  for (const RestoreRecoveryPlan::Move& move : plan.moves) {
    if (Ops().RenameAt(dir.get(), move.from.c_str(), dir.get(), move.to.c_str(), RENAME_NOREPLACE) != 0) {
      return Status::Error(std::string(kRollbackFailed) + " (" + LastOsError() + ")");
    }
  }
  if (!plan.moves.empty() && SyncFolder(dir.get()) != 0) {
    return Status::Error(std::string(kRollbackFailed) + " (" + LastOsError() + ")");
  }
  bool removed = false;
  for (const std::string& name : plan.removals) {
    if (Ops().UnlinkAt(dir.get(), name.c_str(), 0) == 0) {
      removed = true;
    } else if (errno != ENOENT) {
      std::fprintf(stderr, "rasu: %s is left for the next start: %s\n", name.c_str(), LastOsError().c_str());
    }
  }
  if (removed) (void)SyncFolder(dir.get());

  const std::string part = RemoveRecordedExportPart(dir.get());
  if (!part.empty()) std::fprintf(stderr, "rasu: removed %s, left by an export that was cut off\n", part.c_str());

  // (A folder under one of these names is not ours: unlinkat leaves it.)
  Fd backups(Ops().OpenAt(dir.get(), kBackupFolder, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
  std::set<std::string> in_backups;
  if (backups.ok() && ListFolder(backups.get(), &in_backups)) {
    for (const std::string& name : PlanBackupFolderCleanup(in_backups)) {
      if (Ops().UnlinkAt(backups.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "rasu: backups/%s is left for the next start: %s\n", name.c_str(), LastOsError().c_str());
      }
    }
  }
  if (lock_.ok()) (void)::flock(lock_.get(), LOCK_SH);
  return Status::Ok();
}

}  // namespace rasu
