// The file operations under the native code that stores files (documents,
// photos, staged uploads, the file-system plugin, the backup, the update
// packages, the copy of the bundled fonts), behind one small interface.
//
// Why: what happens when a write, an fsync or a rename fails half-way is the
// part of a save that matters most and the one a real disk almost never
// shows. Tests put their own FileOps in place (ScopedFileOps) and fail a
// chosen call at a chosen step; production code always reaches the system
// through Ops(). The calls keep the system's conventions: -1 (or a short
// count) and errno.
#pragma once

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace rasu {

class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int OpenAt(int dir, const char* name, int flags, mode_t mode);
  // openat2; -1 with ENOSYS where the system has none.
  virtual int OpenAt2(int dir, const char* path, const open_how& how);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual ssize_t PWrite(int fd, const void* data, std::size_t size, off_t offset);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  // renameat2: flags 0 replaces the target, RENAME_NOREPLACE never does.
  virtual int RenameAt(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
  virtual int UnlinkAt(int dir, const char* name, int flags);
  virtual int MkdirAt(int dir, const char* name, mode_t mode);
};

// The operations in use: the system's, unless a test put others in place.
FileOps& Ops();

// Puts `ops` in place for its lifetime (tests only; not thread-safe against
// calls that are running while it is created or destroyed).
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps* ops);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

// An owned file descriptor, closed through Ops().
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports the result (0, or -1 with errno).
  int Close();

 private:
  int fd_ = -1;
};

// Writes all of `size` bytes, resuming after short writes and EINTR.
// 0, or -1 with errno.
int WriteFully(int fd, const void* data, std::size_t size);

}  // namespace rasu
