#include "sql/link_free_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/confined.h"

namespace rasu {
namespace {

bool Walked(const char* path) { return path != nullptr && path[0] == '/' && path[1] != '\0'; }

int LinkFreeOpen(const char* path, int flags, int mode) {
  if (!Walked(path) || ((flags & O_CREAT) && (flags & O_EXCL))) return ::open(path, flags, mode);
  ParentAndName where;
  if (!OpenParentNoLinks(path, &where)) return -1;
  return ::openat(where.parent.get(), where.name.c_str(), flags | O_NOFOLLOW, mode);
}

int LinkFreeUnlink(const char* path) {
  if (!Walked(path)) return ::unlink(path);
  ParentAndName where;
  if (!OpenParentNoLinks(path, &where)) return -1;
  return ::unlinkat(where.parent.get(), where.name.c_str(), 0);
}

}  // namespace

void UseLinkFreeSqliteFiles() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The Unix layers ("unix", "unix-excl", ...) share one table.
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (vfs == nullptr || vfs->iVersion < 3 || vfs->xSetSystemCall == nullptr ||
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&LinkFreeOpen)) != SQLITE_OK ||
        vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&LinkFreeUnlink)) != SQLITE_OK) {
      // Every SQLite build for this system has the table; without it the
      // databases would open as before, which must not pass unnoticed.
      std::fprintf(stderr, "rasu: SQLite's file calls cannot be replaced; its files are opened by name\n");
    }
  });
}

}  // namespace rasu
