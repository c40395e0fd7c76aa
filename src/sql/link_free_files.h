// SQLite opens and removes its files (databases, journals, the WAL and its
// index, what ATTACH and VACUUM INTO name) through the same link-free walk as
// the file commands (platform/confined.h).
//
// Why: the authorizer (connection.h) checks the file an ATTACH or VACUUM INTO
// names, and SQLite then opens that name itself. SQLITE_OPEN_NOFOLLOW makes
// SQLite look for links when it resolves the name, but the open comes after
// that look: a folder on the way that another program swaps for a link in
// between led the open outside the configuration folder. With this in place
// the open itself walks the path one component at a time and follows no
// link, so it reaches the very folders that were checked, or fails.
//
// How: SQLite's Unix layer makes every file-system call through a table of
// system calls that may be replaced (sqlite3_vfs.xSetSystemCall); "open" and
// "unlink" are replaced for the process. Absolute paths are walked without
// links; SQLite's exclusive creations of new temporary files (O_CREAT |
// O_EXCL, in SQLite's temporary folder, which page SQL cannot choose) and
// relative paths go to the system as before.
#pragma once

namespace rasu {

// Puts the link-free "open" and "unlink" in place, once per process, before
// the first database opens (Connection::Open calls it).
void UseLinkFreeSqliteFiles();

}  // namespace rasu
