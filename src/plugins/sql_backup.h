// The encrypted export and the restore's incoming copy, done natively so that
// neither the app's process nor the web view ever holds the database file:
// the bytes go from file to file in 1 MiB pieces (sql/sealed_backup.h).
//
//   export_encrypted {db, target, password} -> null
//     A consistent copy of the loaded database `db` is taken with VACUUM
//     INTO on a borrowed connection (so the page's own SQL never waits for
//     it) as "backups/export-tmp.db" in the configuration folder; a copy left
//     by an export that was cut off is removed first, since VACUUM INTO never
//     overwrites. The copy is sealed into ".{name}.part" beside `target`,
//     flushed, renamed over `target` and the folder flushed; the copy and the
//     part are removed on every path. The part's path is recorded in the
//     configuration folder before it is created and forgotten after it is
//     gone, so that the start after a killed export removes it
//     (plugins/export_part_record.h). `target` must be a path the page may
//     write (the file-system scope or a path picked in the save dialog) and
//     must not lie inside the configuration folder, where it could replace
//     the live database, its journals or the automatic copies.
//   stage_restore {file, password?, candidate} -> {encrypted}
//     `file` (readable under the same rules) is decrypted when it carries the
//     magic, or copied when it is a plain SQLite file, into
//     "restore-tmp.part" in the configuration folder; a left-over one is
//     removed first. Only when the tag matched and the plain bytes start as
//     a SQLite file is it flushed and renamed to `candidate`
//     ("rasu-restore-{id}.db", never replacing a file); any refusal removes
//     it, so the plain bytes of a file that failed its check are never used.
//     The page's restore takes the candidate from there (safety copies,
//     swap, roll-back) unchanged.
//   backup_database {db, target} -> null
//     The automatic copies (and the restore's checks of a copy): a
//     consistent copy of `db` by VACUUM INTO, under the same rule as the
//     page's own VACUUM INTO (the authorizer of sql/connection.h decides
//     where it may be written), but never under `target` until it is whole:
//     it goes into ".{name}.part" beside `target`, is checked (PRAGMA
//     quick_check), flushed, and only then renamed to `target`, and the
//     folder flushed. A full disk, a failed check or a process killed half
//     way therefore never leaves a file under a backup's name (the list of
//     backups would show it and it would take a place in the rotation); the
//     part is removed on every path, and a start removes one a killed
//     process left (plugins/restore_recovery.h). Like VACUUM INTO, it never
//     replaces a file that is not empty ("output file already exists").
//     Copies run one after the other: a second waits for the first.
//
// The export and the restore run one at a time and report progress as the event
// "rasu://backup-progress" {op: "export" | "restore", phase: "copy" | "key" |
// "cipher" | "write", done, total} (bytes; 0/0 where no count applies), at
// each phase change and at most every 100 ms in between. The password is
// never logged or kept: its text in `args` is wiped after use (so the caller
// passes its own copy of the arguments).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

class Core;

inline constexpr char kExportEncryptedCommand[] = "export_encrypted";
inline constexpr char kStageRestoreCommand[] = "stage_restore";
inline constexpr char kBackupDatabaseCommand[] = "backup_database";
inline constexpr char kBackupProgressEvent[] = "rasu://backup-progress";

// Receives (phase, done, total) as described above.
using BackupProgressFn = std::function<void(std::string_view phase, std::uint64_t done, std::uint64_t total)>;

Result<Json> ExportEncrypted(Core& core, Json& args, const BackupProgressFn& progress);
Result<Json> StageRestore(Core& core, Json& args, const BackupProgressFn& progress);
Result<Json> BackupDatabase(Core& core, const Json& args);

}  // namespace rasu
