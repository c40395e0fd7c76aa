// A restore cut off half-way (the process killed, the power gone) is put
// right at the next start, before the database opens.
//
// The page's restore (web/lib/backup/restore.ts) swaps files in the
// configuration folder, one channel round trip per step:
//   1. the incoming copy "rasu-restore-{id}.db" is staged and checked;
//   2. "rasu.db", then "-wal", then "-shm" (those present) are moved aside as
//      "rasu.db.pre-restore-{id}" (+ the same suffix), the safety copies;
//   3. the incoming copy is moved to "rasu.db";
//   and on a failed move the moves made so far are undone in reverse order.
// Cut off between 2 and 3 there is no live database at all, and the next
// start used to create an empty one beside the hidden data.
//
// What is on disk tells the step, and every state is judged by one rule:
//  - "rasu.db" present: the live database is whole, whether the swap never
//    began, was undone, or finished (then the safety copies beside it are
//    the old data). Nothing moves.
//  - "rasu.db" absent, and for exactly one id both the incoming copy and the
//    safety copy of the main file present: the swap of that id stopped after
//    the live files were moved aside and before the incoming copy took their
//    place (or while a failed swap was being undone). It is rolled back: each
//    safety copy whose live name is free goes back, journals first and the
//    main file last, so that a recovery cut off in turn is found in the same
//    state at the start after. Rolled back rather than finished because the
//    old files were only ever moved, never written, so they are whole; the
//    restore never answered success, so the user was never told the data
//    changed, and its last step (putting the restored file's church profile
//    into the page's storage) never ran; and the backup file it came from is
//    untouched, so the user can simply restore again.
//  - Any other state without "rasu.db" (no safety copy, or several swaps'
//    copies, which one restore at a time never leaves) moves nothing: the
//    start opens a new database as it always has, and every file stays.
// Then, in every state, the incoming copies ("rasu-restore-*.db" and their
// journals) and the staging file "restore-tmp.part" are removed: no attempt
// leaves an incoming copy behind, and none is ever used again. Safety copies
// are never removed.
//
// The same start removes what a killed copy left: the parts of database
// copies (".rasu-*.db.part", beside the file they were to become; never
// listed, never used) in the folder and in its "backups" folder, the
// export's temporary copy "backups/export-tmp.db" (plugins/sql_backup.h),
// the temporary name "backups/backup-tmp.db" under which earlier builds of
// the page took their copies, and the hidden part of an encrypted export
// beside the file the user chose, found through its record
// (plugins/export_part_record.h). A finished copy is never touched: it has
// its own name by then.
//
// Only a process that is alone on the folder does this: every app process
// holds a shared lock (flock) on the configuration folder itself for its
// life, and the recovery runs only under an exclusive one, so a second
// window started during another's restore never moves that restore's files
// under it. (SQLite locks the database files, never the folder.)
#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/status.h"
#include "platform/fs_seam.h"

namespace rasu {

// What to do about the files `present` (names in the configuration folder):
// renames in order, then removals.
struct RestoreRecoveryPlan {
  struct Move {
    std::string from;
    std::string to;
    bool operator==(const Move&) const = default;
  };
  std::vector<Move> moves;
  std::vector<std::string> removals;
  bool operator==(const RestoreRecoveryPlan&) const = default;
};
RestoreRecoveryPlan PlanRestoreRecovery(const std::set<std::string>& present);
// What to remove of the names `present` in the "backups" folder.
std::vector<std::string> PlanBackupFolderCleanup(const std::set<std::string>& present);

// Holds the configuration folder's lock for the life of the process
// (shared), after recovering an interrupted restore in `folder` when no other
// process holds it. A failed move back fails the start (the live database
// would otherwise be created empty beside the data), with a Korean message;
// a removal that fails is only left for the next start.
class InstanceLock {
 public:
  InstanceLock() = default;
  Status AcquireAndRecover(const std::string& folder);

 private:
  Fd lock_;
};

}  // namespace rasu
