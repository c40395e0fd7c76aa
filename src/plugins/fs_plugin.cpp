// "fs": file access for page code, inside the file-system scope.
// Paths are absolute text, or relative to options.baseDir (a folder number
// or name as in common/base_directory.h). Every path is checked against the
// scope in its canonical form (".", ".." and symbolic links resolved) and
// the operation then works on exactly that path, opened without following
// any link (platform/confined.h): a folder swapped for a link after the
// check makes the operation fail instead of leading it out of the scope.
// remove, rename and lstat refuse a path whose last component is a symbolic
// link. Binary data travels as standard base64 text.
//   exists {path, options?} → boolean
//   mkdir {path, options?: {recursive, mode}} → null
//   read_file {path, options?} → base64 text of the whole file
//   read_text_file {path, options?} → text (UTF-8; a leading BOM dropped,
//       invalid bytes as U+FFFD)
//   read_text_file_lines {path, options?} → rid of a line reader
//   read_text_file_lines_next {rid} → the next line without its line break,
//       or null at the end (the reader is closed then)
//   write_file {path, data: base64, options?: {append, create = true,
//       createNew, mode}} → null; the file is flushed to disk (fsync) first
//   write_text_file {path, data: text, options?} → null
//   open {path, options?: {read, write, append, truncate, create, createNew,
//       mode}} → rid; read is on unless write or append is asked for
//   read {rid, len} → base64 text of up to len bytes ("" at the end)
//   write {rid, data: base64} → the number of bytes written
//   (handles are closed with "plugin:resources|close" {rid})
//   stat / lstat {path, options?} → {isFile, isDirectory, isSymlink, size,
//       mtime, atime, birthtime, readonly, fileAttributes, dev, ino, mode,
//       nlink, uid, gid, rdev, blksize, blocks}; times in ms since the epoch
//   read_dir {path, options?} → [{name, isDirectory, isFile, isSymlink}] by name
//   remove {path, options?: {recursive}} → null
//   rename {oldPath, newPath, options?: {oldPathBaseDir, newPathBaseDir}} → null;
//       both folders are flushed after the move (a failed flush answers
//       the error although the file has moved)
//   copy_file {fromPath, toPath, options?: {fromPathBaseDir, toPathBaseDir}} → null
//   watch → an error: watching is not available in this build
// Operating-system failures answer "{message} (os error {code})".
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "acl/path_scope.h"
#include "common/args.h"
#include "common/base64.h"
#include "common/path_text.h"
#include "common/utf8.h"
#include "core/core.h"
#include "platform/confined.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"
#include "plugins/common/base_directory.h"
#include "plugins/common/op_table.h"
#include "plugins/common/resources.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

constexpr std::size_t kChunk = 3 << 20;       // a multiple of 3: whole base64 groups
constexpr std::size_t kMaxRead = 64u << 20;   // most bytes one handle read answers

Result<Json> OsError() { return Result<Json>::Error(LastOsError()); }

// Reads up to `size` bytes; fewer only at the end of the file.
ssize_t ReadSome(int fd, unsigned char* buf, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) { return WriteFully(fd, data, size) == 0; }

std::string DropBom(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

double Millis(const timespec& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec / 1000000); }

Json FileInfo(const struct stat& st) {
  Json info = Json::object();
  info["isFile"] = S_ISREG(st.st_mode);
  info["isDirectory"] = S_ISDIR(st.st_mode);
  info["isSymlink"] = S_ISLNK(st.st_mode);
  info["size"] = static_cast<std::uint64_t>(st.st_size);
  info["mtime"] = Millis(st.st_mtim);
  info["atime"] = Millis(st.st_atim);
  info["birthtime"] = nullptr;  // not reported by stat
  info["readonly"] = (st.st_mode & 0222) == 0;
  info["fileAttributes"] = nullptr;  // Windows only
  info["dev"] = static_cast<std::uint64_t>(st.st_dev);
  info["ino"] = static_cast<std::uint64_t>(st.st_ino);
  info["mode"] = static_cast<std::uint32_t>(st.st_mode);
  info["nlink"] = static_cast<std::uint64_t>(st.st_nlink);
  info["uid"] = static_cast<std::uint32_t>(st.st_uid);
  info["gid"] = static_cast<std::uint32_t>(st.st_gid);
  info["rdev"] = static_cast<std::uint64_t>(st.st_rdev);
  info["blksize"] = static_cast<std::uint64_t>(st.st_blksize);
  info["blocks"] = static_cast<std::uint64_t>(st.st_blocks);
  return info;
}

Result<mode_t> ModeOption(const Json& options, const std::string& op, mode_t fallback) {
  auto it = options.find("mode");
  if (it == options.end() || it->is_null()) return fallback;
  if (!it->is_number_unsigned() || it->get<unsigned long long>() > 07777) {
    return Result<mode_t>::Error(InvalidArgs(op, "mode", TypeMismatch(*it, "a file mode")));
  }
  return static_cast<mode_t>(it->get<unsigned long long>());
}

struct WriteFlags {
  int flags;
  mode_t mode;
};

// Flags of write_file and write_text_file.
Result<WriteFlags> WriteOptions(const Json& options, const std::string& op) {
  auto append = BoolOption(options, op, "append", false);
  auto create = BoolOption(options, op, "create", true);
  auto create_new = BoolOption(options, op, "createNew", false);
  auto mode = ModeOption(options, op, 0666);
  for (const auto* r : {&append, &create, &create_new}) {
    if (!r->ok()) return Result<WriteFlags>::Error(r->error());
  }
  if (!mode.ok()) return Result<WriteFlags>::Error(mode.error());
  int flags = O_WRONLY | O_CLOEXEC | (append.value() ? O_APPEND : O_TRUNC);
  if (create.value()) flags |= O_CREAT;
  if (create_new.value()) flags |= O_CREAT | O_EXCL;
  return WriteFlags{flags, mode.value()};
}

// The whole content, on disk before the answer: the callers (backups, the
// restore's incoming copy) go on to move or rely on the file at once.
Status WriteWhole(const std::string& path, const WriteFlags& how, const unsigned char* data, std::size_t size) {
  Fd fd = OpenNoLinks(path, how.flags, how.mode);
  if (!fd.ok() || !WriteAll(fd.get(), data, size) || Ops().Fsync(fd.get()) != 0) return Status::Error(LastOsError());
  if (fd.Close() != 0) return Status::Error(LastOsError());
  return Status::Ok();
}

// Flushes a folder's entries (a rename is durable only then); `folder` may
// be an O_PATH descriptor. 0, or -1 with errno.
int SyncFolder(int folder) {
  Fd dir(Ops().OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.ok() || Ops().Fsync(dir.get()) != 0) return -1;
  return dir.Close();
}

// Creates the folder `path` (canonical) in its parent; 0 or -1 with errno.
int MakeOneDirectory(const std::string& path, mode_t mode) {
  ParentAndName entry;
  if (!OpenParentNoLinks(path, &entry)) return -1;
  return Ops().MkdirAt(entry.parent.get(), entry.name.c_str(), mode);
}

Status MakeDirectory(const std::string& path, mode_t mode, bool recursive) {
  if (!recursive) return MakeOneDirectory(path, mode) == 0 ? Status::Ok() : Status::Error(LastOsError());
  // Each missing folder from the top down; existing ones are left alone.
  for (std::size_t pos = 1;; ++pos) {
    pos = path.find('/', pos);
    const std::string prefix = path.substr(0, pos);
    Fd existing = OpenNoLinks(prefix, O_PATH);
    struct stat st;
    if (existing.ok() && ::fstat(existing.get(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return Status::Error(OsErrorText(pos == std::string::npos ? EEXIST : ENOTDIR));
    } else if (!existing.ok() && errno != ENOENT) {
      return Status::Error(LastOsError());
    } else if (MakeOneDirectory(prefix, mode) != 0 && errno != EEXIST) {
      return Status::Error(LastOsError());
    }
    if (pos == std::string::npos) return Status::Ok();
  }
}

// Removes the entry `name` of `parent` and, for a folder, everything in it;
// nothing below is reached through a link (links are removed themselves).
bool RemoveTree(int parent, const std::string& name) {
  struct stat st;
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return Ops().UnlinkAt(parent, name.c_str(), 0) == 0;
  Fd folder(Ops().OpenAt(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
  if (!folder.ok()) return false;
  std::vector<std::string> names;
  {
    DIR* dir = ::fdopendir(::dup(folder.get()));
    if (dir == nullptr) return false;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(std::move(n));
    }
    int err = errno;
    ::closedir(dir);
    if (err != 0) {
      errno = err;
      return false;
    }
  }
  for (const auto& n : names) {
    if (!RemoveTree(folder.get(), n) && errno != ENOENT) return false;
  }
  return Ops().UnlinkAt(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// Opens a file of the scope for reading; the system's text on failure.
Result<Fd> OpenToRead(const std::string& path) {
  Fd fd = OpenNoLinks(path, O_RDONLY);
  if (!fd.ok()) return Result<Fd>::Error(LastOsError());
  return fd;
}

class OpenFile : public Resource {
 public:
  explicit OpenFile(int fd) : fd(fd) {}
  std::mutex mu;
  Fd fd;
};

class LineReader : public Resource {
 public:
  explicit LineReader(FILE* f) : file(f) {}
  ~LineReader() override {
    std::free(line);
    if (file != nullptr) std::fclose(file);
  }
  std::mutex mu;
  FILE* file;
  char* line = nullptr;
  std::size_t capacity = 0;
  bool first = true;
};

class FsPlugin : public OpTablePlugin {
 public:
  explicit FsPlugin(Core& core) : OpTablePlugin("fs"), core_(core) {
    Add("exists", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "exists"));
      return Json(OpenNoLinks(path, O_PATH).ok());
    });
    Add("mkdir", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "mkdir"));
      RASU_TRY(options, OptionsArg(args, "mkdir"));
      RASU_TRY(recursive, BoolOption(options, "mkdir", "recursive", false));
      RASU_TRY(mode, ModeOption(options, "mkdir", 0777));
      RASU_CHECK(MakeDirectory(path, mode, recursive));
      return Json(nullptr);
    });
    Add("read_file", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "read_file"));
      RASU_TRY(fd, OpenToRead(path));
      struct stat st;
      if (::fstat(fd.get(), &st) != 0) return OsError();
      Base64Writer out(static_cast<std::size_t>(st.st_size));
      std::vector<unsigned char> buf(kChunk);
      for (;;) {
        ssize_t n = ReadSome(fd.get(), buf.data(), buf.size());
        if (n < 0) return OsError();
        out.Append(buf.data(), static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < buf.size()) break;
      }
      return Json(out.Finish());
    });
    Add("read_text_file", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "read_text_file"));
      RASU_TRY(fd, OpenToRead(path));
      std::string text;
      std::vector<unsigned char> buf(1 << 16);
      for (;;) {
        ssize_t n = ReadSome(fd.get(), buf.data(), buf.size());
        if (n < 0) return OsError();
        text.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < buf.size()) break;
      }
      return Json(ValidUtf8(DropBom(std::move(text))));
    });
    Add("read_text_file_lines", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "read_text_file_lines"));
      RASU_TRY(table, Table());
      RASU_TRY(fd, OpenToRead(path));
      FILE* f = ::fdopen(fd.get(), "rb");
      if (f == nullptr) return OsError();
      fd.release();  // the stream owns it now
      return Json(table->Add(std::make_shared<LineReader>(f)));
    });
    Add("read_text_file_lines_next", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(rid, ReadRid(args, "read_text_file_lines_next"));
      RASU_TRY(table, Table());
      RASU_TRY(reader, table->Get<LineReader>(rid));
      std::lock_guard<std::mutex> lock(reader->mu);
      errno = 0;
      ssize_t n = ::getline(&reader->line, &reader->capacity, reader->file);
      if (n < 0) {
        if (errno != 0) return OsError();
        (void)table->Close(rid);
        return Json(nullptr);
      }
      std::string line(reader->line, static_cast<std::size_t>(n));
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (reader->first) line = DropBom(std::move(line));
      reader->first = false;
      return Json(ValidUtf8(std::move(line)));
    });
    Add("write_file", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "write_file"));
      RASU_TRY(data, ReadStringArg(args, "write_file", "data"));
      RASU_TRY(options, OptionsArg(args, "write_file"));
      RASU_TRY(how, WriteOptions(options, "write_file"));
      RASU_TRY(bytes, DecodeBase64Strict(data));
      RASU_CHECK(WriteWhole(path, how, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
      return Json(nullptr);
    });
    Add("write_text_file", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "write_text_file"));
      RASU_TRY(data, ReadStringArg(args, "write_text_file", "data"));
      RASU_TRY(options, OptionsArg(args, "write_text_file"));
      RASU_TRY(how, WriteOptions(options, "write_text_file"));
      RASU_CHECK(WriteWhole(path, how, reinterpret_cast<const unsigned char*>(data.data()), data.size()));
      return Json(nullptr);
    });
    Add("open", [this](const Json& args, const CallContext&) -> Result<Json> { return Open(args); });
    Add("read", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(rid, ReadRid(args, "read"));
      RASU_TRY(len, ReadArg(args, "read", "len"));
      if (!len.is_number_unsigned()) return Result<Json>::Error(InvalidArgs("read", "len", TypeMismatch(len, "usize")));
      RASU_TRY(table, Table());
      RASU_TRY(file, table->Get<OpenFile>(rid));
      std::vector<unsigned char> buf(std::min<std::size_t>(len.get<std::size_t>(), kMaxRead));
      std::lock_guard<std::mutex> lock(file->mu);
      ssize_t n;
      do {
        n = ::read(file->fd.get(), buf.data(), buf.size());
      } while (n < 0 && errno == EINTR);
      if (n < 0) return OsError();
      return Json(Base64Encode(std::string_view(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n))));
    });
    Add("write", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(rid, ReadRid(args, "write"));
      RASU_TRY(data, ReadStringArg(args, "write", "data"));
      RASU_TRY(bytes, DecodeBase64Strict(data));
      RASU_TRY(table, Table());
      RASU_TRY(file, table->Get<OpenFile>(rid));
      std::lock_guard<std::mutex> lock(file->mu);
      if (!WriteAll(file->fd.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return OsError();
      return Json(bytes.size());
    });
    for (const char* op : {"stat", "lstat"}) {
      const bool follow = std::string(op) == "stat";
      Add(op, [this, op, follow](const Json& args, const CallContext&) -> Result<Json> {
        RASU_TRY(path, follow ? PathArg(args, op) : EntryPathArg(args, op));
        // lstat's path has no link as its last component (EntryPathArg).
        Fd fd = OpenNoLinks(path, O_PATH);
        struct stat st;
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0) return OsError();
        return FileInfo(st);
      });
    }
    Add("read_dir", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, PathArg(args, "read_dir"));
      return ReadDir(path);
    });
    Add("remove", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, EntryPathArg(args, "remove"));
      RASU_TRY(options, OptionsArg(args, "remove"));
      RASU_TRY(recursive, BoolOption(options, "remove", "recursive", false));
      ParentAndName entry;
      if (!OpenParentNoLinks(path, &entry)) return OsError();
      const int parent = entry.parent.get();
      const char* name = entry.name.c_str();
      struct stat st;
      if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return OsError();
      if (!S_ISDIR(st.st_mode)) return Ops().UnlinkAt(parent, name, 0) == 0 ? Result<Json>(Json(nullptr)) : OsError();
      if (!recursive) return Ops().UnlinkAt(parent, name, AT_REMOVEDIR) == 0 ? Result<Json>(Json(nullptr)) : OsError();
      if (!RemoveTree(parent, entry.name)) return OsError();
      return Json(nullptr);
    });
    Add("rename", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(from, EntryPathArg(args, "rename", "oldPath", "oldPathBaseDir"));
      RASU_TRY(to, EntryPathArg(args, "rename", "newPath", "newPathBaseDir"));
      ParentAndName a, b;
      if (!OpenParentNoLinks(from, &a) || !OpenParentNoLinks(to, &b)) return OsError();
      if (Ops().RenameAt(a.parent.get(), a.name.c_str(), b.parent.get(), b.name.c_str(), 0) != 0) return OsError();
      // The move is flushed in both folders before the answer. When that
      // fails the move has happened and the answer is the error: a caller
      // that undoes its moves looks for the file under the new name.
      struct stat sa, sb;
      const bool same = ::fstat(a.parent.get(), &sa) == 0 && ::fstat(b.parent.get(), &sb) == 0 &&
                        sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
      if (SyncFolder(b.parent.get()) != 0 || (!same && SyncFolder(a.parent.get()) != 0)) return OsError();
      return Json(nullptr);
    });
    Add("copy_file", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(from, PathArg(args, "copy_file", "fromPath", "fromPathBaseDir"));
      RASU_TRY(to, PathArg(args, "copy_file", "toPath", "toPathBaseDir"));
      return CopyFile(from, to);
    });
    Add("watch", [](const Json&, const CallContext&) -> Result<Json> {
      return Result<Json>::Error("watching files is not available in this build");
    });
  }

 private:
  // The path under `key`, below options[base_key] when that names a folder.
  Result<std::string> GivenPath(const Json& args, const std::string& op, const std::string& key,
                                const std::string& base_key) const {
    using R = Result<std::string>;
    auto path = ReadStringArg(args, op, key);
    if (!path.ok()) return path;
    if (path.value().find('\0') != std::string::npos) return R::Error(InvalidArgs(op, key, "the path contains a NUL character"));
    auto options = OptionsArg(args, op);
    if (!options.ok()) return R::Error(options.error());
    const Json& base_dir = options.value().value(base_key, Json(nullptr));
    if (base_dir.is_null()) return path;
    auto dir = ParseBaseDirectory(base_dir, op, base_key);
    if (!dir.ok()) return R::Error(dir.error());
    auto base = ResolveBaseDirectory(dir.value(), core_.env());
    if (!base.ok()) return base;
    return AppendPath(base.value(), path.value());
  }

  // The given path checked against the file-system scope. Answers the
  // canonical path (links resolved), which is what the operation touches.
  Result<std::string> PathArg(const Json& args, const std::string& op, const std::string& key = "path",
                              const std::string& base_key = "baseDir") const {
    auto given = GivenPath(args, op, key, base_key);
    if (!given.ok()) return given;
    return core_.permissions().ResolveFsPath(given.value());
  }

  // For operations on the directory entry itself (remove, rename, lstat): as
  // PathArg, but a last component that is a symbolic link is refused rather
  // than followed, so that a link's target is never removed or moved in the
  // link's place.
  Result<std::string> EntryPathArg(const Json& args, const std::string& op, const std::string& key = "path",
                                   const std::string& base_key = "baseDir") const {
    auto given = GivenPath(args, op, key, base_key);
    if (!given.ok()) return given;
    auto resolved = core_.permissions().ResolveFsPath(given.value());
    if (!resolved.ok()) return resolved;
    std::string normal = NormalizePath(given.value());
    auto parent = ParentPath(normal);
    auto name = FileName(normal);
    if (!parent.ok() || !name.ok()) return resolved;  // the root
    auto entry = CanonicalPath(parent.value());
    if (!entry.ok() || AppendPath(entry.value(), name.value()) != resolved.value()) {
      return Result<std::string>::Error(op + " of a symbolic link is not supported: " + given.value());
    }
    return resolved;
  }

  Result<ResourceTable*> Table() const {
    ResourceTable* table = FindResourceTable(core_);
    if (table == nullptr) return Result<ResourceTable*>::Error("file handles are not available in this build");
    return table;
  }

  Result<Json> Open(const Json& args) {
    RASU_TRY(path, PathArg(args, "open"));
    RASU_TRY(options, OptionsArg(args, "open"));
    RASU_TRY(write, BoolOption(options, "open", "write", false));
    RASU_TRY(append, BoolOption(options, "open", "append", false));
    RASU_TRY(read, BoolOption(options, "open", "read", !(write || append)));
    RASU_TRY(truncate, BoolOption(options, "open", "truncate", false));
    RASU_TRY(create, BoolOption(options, "open", "create", false));
    RASU_TRY(create_new, BoolOption(options, "open", "createNew", false));
    RASU_TRY(mode, ModeOption(options, "open", 0666));
    const bool writing = write || append;
    if ((truncate || create || create_new) && !writing) {
      return Result<Json>::Error("creating or truncating a file requires write or append access");
    }
    if (!read && !writing) return Result<Json>::Error("a file must be opened for reading, writing or appending");
    int flags = O_CLOEXEC | (read && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    if (append) flags |= O_APPEND;
    if (truncate) flags |= O_TRUNC;
    if (create) flags |= O_CREAT;
    if (create_new) flags |= O_CREAT | O_EXCL;
    RASU_TRY(table, Table());
    Fd fd = OpenNoLinks(path, flags, mode);
    if (!fd.ok()) return OsError();
    return Json(table->Add(std::make_shared<OpenFile>(fd.release())));
  }

  // Copies the content and the permission bits, replacing the target's
  // content; a file is never copied onto itself.
  static Result<Json> CopyFile(const std::string& from, const std::string& to) {
    RASU_TRY(in, OpenToRead(from));
    struct stat src;
    if (::fstat(in.get(), &src) != 0) return OsError();
    if (!S_ISREG(src.st_mode)) return Result<Json>::Error(OsErrorText(EINVAL));
    if (Fd existing = OpenNoLinks(to, O_PATH); existing.ok()) {
      struct stat dst;
      if (::fstat(existing.get(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
        return Result<Json>::Error(OsErrorText(EEXIST));
      }
    }
    Fd out = OpenNoLinks(to, O_WRONLY | O_CREAT | O_TRUNC, src.st_mode & 07777);
    if (!out.ok()) return OsError();
    std::vector<unsigned char> buf(1 << 20);
    for (;;) {
      ssize_t n = ReadSome(in.get(), buf.data(), buf.size());
      if (n < 0 || !WriteAll(out.get(), buf.data(), static_cast<std::size_t>(n))) return OsError();
      if (static_cast<std::size_t>(n) < buf.size()) break;
    }
    if (::fchmod(out.get(), src.st_mode & 07777) != 0 || out.Close() != 0) return OsError();
    return Json(nullptr);
  }

  static Result<Json> ReadDir(const std::string& path) {
    Fd fd = OpenNoLinks(path, O_RDONLY | O_DIRECTORY);
    if (!fd.ok()) return OsError();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd.get()), ::closedir);
    if (!dir) return OsError();
    fd.release();  // the listing owns it now
    Json entries = Json::array();
    errno = 0;
    while (dirent* e = ::readdir(dir.get())) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = e->d_type;
      if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
          type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
      }
      entries.push_back(Json{{"name", ValidUtf8(std::move(name))},
                             {"isDirectory", type == DT_DIR},
                             {"isFile", type == DT_REG},
                             {"isSymlink", type == DT_LNK}});
      errno = 0;
    }
    if (errno != 0) return OsError();
    std::sort(entries.begin(), entries.end(),
              [](const Json& a, const Json& b) { return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>(); });
    return entries;
  }

  Core& core_;
};

}  // namespace

std::unique_ptr<Plugin> MakeFsPlugin(Core& core) { return std::make_unique<FsPlugin>(core); }

}  // namespace rasu
