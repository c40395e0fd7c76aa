/*
 * Sends file calls through one replaceable FileOps object, held in an atomic pointer that starts
 * at the system's version. Fd and WriteFully build on Ops(), so a replacement also sees their
 * closes and writes. The pointer is read anew for each call.
 */
#include "platform/fs_seam.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace rasu {
namespace {

FileOps g_system_ops;
std::atomic<FileOps*> g_ops{&g_system_ops};

}  // namespace

int FileOps::OpenAt(int dir, const char* name, int flags, mode_t mode) { return ::openat(dir, name, flags, mode); }

int FileOps::OpenAt2(int dir, const char* path, const open_how& how) {
  // Called by number; the size tells the kernel which layout of open_how it is given.
  return static_cast<int>(::syscall(SYS_openat2, dir, path, &how, sizeof how));
}

ssize_t FileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

ssize_t FileOps::PWrite(int fd, const void* data, std::size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}

int FileOps::Fsync(int fd) { return ::fsync(fd); }

int FileOps::Close(int fd) { return ::close(fd); }

int FileOps::RenameAt(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (flags == 0) return ::renameat(from_dir, from, to_dir, to);
  return static_cast<int>(::syscall(SYS_renameat2, from_dir, from, to_dir, to, flags));
}

int FileOps::UnlinkAt(int dir, const char* name, int flags) { return ::unlinkat(dir, name, flags); }

int FileOps::MkdirAt(int dir, const char* name, mode_t mode) { return ::mkdirat(dir, name, mode); }

FileOps& Ops() { return *g_ops.load(std::memory_order_acquire); }

// `ops` is not owned and must outlive this object. Remembering the previous pointer lets scopes
// nest, provided they end in reverse order.
ScopedFileOps::ScopedFileOps(FileOps* ops) : previous_(g_ops.exchange(ops, std::memory_order_acq_rel)) {}

ScopedFileOps::~ScopedFileOps() { g_ops.store(previous_, std::memory_order_release); }

Fd& Fd::operator=(Fd&& o) noexcept {
  // Moving onto itself would otherwise close the descriptor and leave the object empty.
  if (this != &o) {
    (void)Close();
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() { (void)Close(); }

int Fd::Close() {
  if (fd_ < 0) return 0;
  // Given up before the close, so even a failed close is not repeated by the destructor, when the
  // number may already belong to another file.
  int fd = release();
  return Ops().Close(fd);
}

int WriteFully(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = Ops().Write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // No progress and no error would loop forever, so it is reported as EIO.
    if (n == 0) {
      errno = EIO;
      return -1;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace rasu
