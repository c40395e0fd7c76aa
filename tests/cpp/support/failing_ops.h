// A file-system seam (platform/fs_seam.h) that fails chosen calls: the n-th
// call (from 1) of one operation answers -1 with a chosen errno, and every
// other call reaches the system. With a name suffix only the calls on a name
// that ends in it are counted (for a rename, the name it renames to).
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs_seam.h"

namespace rasu::testing_support {

class FailingOps : public FileOps {
 public:
  enum class Op { kOpen, kWrite, kPWrite, kFsync, kRename };
  struct Failure {
    Op op;
    int nth;
    int err;
    std::string name_suffix;
  };

  FailingOps(Op op, int nth, int err, std::string name_suffix = "")
      : FailingOps(std::vector<Failure>{{op, nth, err, std::move(name_suffix)}}) {}
  explicit FailingOps(std::vector<Failure> failures) : failures_(std::move(failures)), calls_(failures_.size(), 0) {}

  int OpenAt(int dir, const char* name, int flags, mode_t mode) override {
    return Hit(Op::kOpen, name) ? -1 : FileOps::OpenAt(dir, name, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (Hit(Op::kWrite)) return -1;
    // Short writes, so that a failure can land part-way through a file.
    return FileOps::Write(fd, data, size > 4096 ? 4096 : size);
  }
  ssize_t PWrite(int fd, const void* data, std::size_t size, off_t offset) override {
    return Hit(Op::kPWrite) ? -1 : FileOps::PWrite(fd, data, size, offset);
  }
  int Fsync(int fd) override { return Hit(Op::kFsync) ? -1 : FileOps::Fsync(fd); }
  int RenameAt(int a, const char* from, int b, const char* to, unsigned flags) override {
    return Hit(Op::kRename, to) ? -1 : FileOps::RenameAt(a, from, b, to, flags);
  }

 private:
  // Called from one thread at a time: the tests make one call after another.
  bool Hit(Op op, std::string_view name = {}) {
    for (std::size_t i = 0; i < failures_.size(); ++i) {
      const Failure& f = failures_[i];
      if (f.op != op) continue;
      if (name.size() < f.name_suffix.size() || name.substr(name.size() - f.name_suffix.size()) != f.name_suffix) {
        continue;
      }
      if (++calls_[i] != f.nth) continue;
      errno = f.err;
      return true;
    }
    return false;
  }

  std::vector<Failure> failures_;
  std::vector<int> calls_;
};

}  // namespace rasu::testing_support
