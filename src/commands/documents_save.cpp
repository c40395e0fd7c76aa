// save_document: stores one file in a category folder, never over an
// existing file. A taken name is numbered "stem (n).ext"; the name is
// claimed by creating the file exclusively (or renaming without replacing),
// so saves running at the same time each get a name of their own.
//
// The content comes in one of four forms, told apart by the key present:
//  - "base64Data": the file's bytes as base64 text (bare or a data URL),
//    read as base64Data, category, filename;
//  - "stagedUpload": the id of a complete staged upload (upload_staging.h),
//    read as stagedUpload, category, filename; the staging file is moved in,
//    so a large upload is neither decoded nor copied;
//  - "storedPath": a file already stored below the documents root, read as
//    storedPath, category; it moves into the category under its own name,
//    numbered on a clash (the records page's "move to another folder"), and
//    stays where it is when it already lies in that folder;
//  - "sourcePath": a file the user picked in the native open dialog during
//    this run of the app, read as sourcePath, category and an optional
//    filename (default: the file's own name). The bytes are copied here
//    without passing through the page, which is what makes a large pick
//    quick. Any other path is refused, as is a link or anything but a
//    regular file (opened without following a link and without blocking, so
//    a named pipe cannot hang the call); the size limit is checked from the
//    open file before a byte is copied. Both hashes are computed while
//    copying; the answer is {document: SavedDocument, sha256}, the page's
//    integrity SHA-256 beside the SavedDocument, whose keys stay exactly its
//    own. The picked file itself is only read.
// Every form answers the same SavedDocument. Content written here is
// flushed to the disk before the answer; a failed write or flush removes
// its file, and a failed staged save removes the staging file.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include <openssl/evp.h>

#include "commands/commands.h"
#include "commands/documents_store.h"
#include "commands/upload_staging.h"
#include "common/args.h"
#include "common/siphash.h"
#include "core/core.h"
#include "platform/confined.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

using namespace documents;

constexpr char kCommand[] = "save_document";
constexpr char kBadFileName[] = "잘못된 파일명";
constexpr std::uint64_t kLimitMiB = 100;
constexpr char kNotPicked[] = "파일 선택 창에서 고른 파일만 저장할 수 있습니다";
constexpr char kLinkSource[] = "링크 파일은 저장할 수 없습니다";
constexpr char kNotRegular[] = "일반 파일만 저장할 수 있습니다";
constexpr char kChanged[] = "파일을 읽는 동안 내용이 바뀌었습니다. 다시 시도해 주세요";

// "/" and "\" become "_"; names that cannot name a file in the folder are
// refused.
Result<std::string> StoredName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  if (name.find_first_of(std::string_view(":\0", 2)) != std::string::npos || IsDotName(name)) {
    return Result<std::string>::Error(kBadFileName);
  }
  return name;
}

// The n-th candidate: the name itself, then "stem (n)" + "." + extension.
std::string Candidate(const std::string& name, unsigned long long n) {
  if (n == 0) return name;
  auto dot = ExtensionDot(name);
  std::string stem = dot ? name.substr(0, *dot) : name;
  std::string suffix = dot ? name.substr(*dot) : std::string();
  return stem + " (" + std::to_string(n) + ")" + suffix;
}

struct Created {
  Fd fd;
  std::string name;
};

// Creates the first free candidate. Taken means anything of that name:
// file, folder or link (a link is never followed).
Result<Created> CreateFree(int folder_fd, const std::string& name) {
  for (unsigned long long n = 0;; ++n) {
    std::string candidate = Candidate(name, n);
    int fd = Ops().OpenAt(folder_fd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return Created{Fd(fd), std::move(candidate)};
    if (errno != EEXIST) return Result<Created>::Error(LastOsError());
  }
}

// Copies the whole of `from` (read from its start) into `to`.
Status CopyContent(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) < 0) return Status::Error(LastOsError());
  std::string buf(1 << 20, '\0');
  for (;;) {
    ssize_t n = ::read(from, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::Error(LastOsError());
    }
    if (n == 0) return Status::Ok();
    if (Status s = WriteAll(to, std::string_view(buf.data(), static_cast<std::size_t>(n))); !s.ok()) return s;
  }
}

// Moves file `from_name` of folder `from_dir` into folder `to_dir` under the
// first free candidate of `name`. Renaming without replacing claims a name
// the way exclusive creation does; where the two folders lie on different
// file systems the content is copied into an exclusively created file and
// the source removed. Answers the name used.
Result<std::string> MoveFree(int from_dir, const std::string& from_name, int from_fd, int to_dir,
                             const std::string& name) {
  for (unsigned long long n = 0;; ++n) {
    std::string candidate = Candidate(name, n);
    if (Ops().RenameAt(from_dir, from_name.c_str(), to_dir, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
    if (errno == EEXIST) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) return Result<std::string>::Error(LastOsError());
    break;
  }
  auto created = CreateFree(to_dir, name);
  if (!created.ok()) return Result<std::string>::Error(created.error());
  Status copied = CopyContent(from_fd, created.value().fd.get());
  if (copied.ok() && created.value().fd.Close() != 0) copied = Status::Error(LastOsError());
  if (!copied.ok()) {
    Ops().UnlinkAt(to_dir, created.value().name.c_str(), 0);
    return Result<std::string>::Error(copied.message());
  }
  Ops().UnlinkAt(from_dir, from_name.c_str(), 0);
  return created.value().name;
}

std::string HashHex(std::uint64_t h) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%" PRIx64, h);
  return hex;
}

// The content hash of an open file, read from its start.
Result<std::string> FileContentHash(int fd, std::uint64_t size) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return Result<std::string>::Error(LastOsError());
  char prefix[8];
  for (int i = 0; i < 8; ++i) prefix[i] = static_cast<char>(size >> (8 * i));
  SipHasher h(0, 0, 1, 3);
  h.Update(std::string_view(prefix, 8));
  std::string buf(1 << 20, '\0');
  std::uint64_t seen = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result<std::string>::Error(LastOsError());
    }
    if (n == 0) break;
    h.Update(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    seen += static_cast<std::uint64_t>(n);
  }
  // A file that changed while it was read has no single hash.
  if (seen != size) return Result<std::string>::Error(OsErrorText(EAGAIN));
  return HashHex(h.Finish());
}

Json Answer(const std::string& folder, const std::string& stored, std::uint64_t size, std::string hash) {
  Json saved = Json::object();
  saved["local_path"] = PathText(JoinPath(folder, stored));
  saved["file_size"] = size;
  saved["file_type"] = PathText(ExtensionOf(stored));
  saved["file_hash"] = std::move(hash);
  saved["saved_filename"] = PathText(stored);
  return saved;
}

// Steps shared by every form: the root, the category rule and the target
// folder, created when missing.
struct Target {
  std::string root;
  std::string folder;
};
Result<Target> PrepareTarget(Core& core, const std::string& category) {
  auto root = DocumentsRoot(core);
  if (!root.ok()) return Result<Target>::Error(root.error());
  if (Status s = CheckCategory(category); !s.ok()) return Result<Target>::Error(s.message());
  std::string folder = CategoryFolder(root.value(), category);
  if (auto real = MakeCategoryFolder(root.value(), category); !real.ok()) return Result<Target>::Error(real.error());
  return Target{root.take(), std::move(folder)};
}

// Opens a category folder (the root for "") without following a link out of
// the store: its real location must lie in the root.
Result<Fd> OpenVerifiedCategory(const std::string& root, std::string_view category) {
  auto real = MakeCategoryFolder(root, category);
  if (!real.ok()) return Result<Fd>::Error(real.error());
  return OpenFolderNoLinks(real.value());
}

Reply SaveBase64(const Json& args, Core& core) {
  auto base64_data = ReadStringArg(args, kCommand, "base64Data");
  if (!base64_data.ok()) return Reply::Err(base64_data.error());
  auto category = ReadStringArg(args, kCommand, "category");
  if (!category.ok()) return Reply::Err(category.error());
  auto filename = ReadStringArg(args, kCommand, "filename");
  if (!filename.ok()) return Reply::Err(filename.error());

  auto target = PrepareTarget(core, category.value());
  if (!target.ok()) return Reply::Err(target.error());
  auto name = StoredName(filename.take());
  if (!name.ok()) return Reply::Err(name.error());
  auto content = DecodeUpload(base64_data.value(), kLimitMiB);
  if (!content.ok()) return Reply::Err(content.error());
  std::string hash = ContentHash(content.value());

  auto folder_fd = OpenVerifiedCategory(target.value().root, category.value());
  if (!folder_fd.ok()) return Reply::Err(folder_fd.error());
  auto created = CreateFree(folder_fd.value().get(), name.value());
  if (!created.ok()) return Reply::Err(created.error());
  const std::string& stored = created.value().name;
  Status written = WriteNewFile(folder_fd.value().get(), stored, std::move(created.value().fd), content.value());
  if (!written.ok()) return Reply::Err(written.message());
  return Reply::Ok(Answer(target.value().folder, stored, content.value().size(), std::move(hash)));
}

Reply SaveStaged(const Json& args, Core& core) {
  auto id = ReadStringArg(args, kCommand, "stagedUpload");
  if (!id.ok()) return Reply::Err(id.error());
  auto category = ReadStringArg(args, kCommand, "category");
  if (!category.ok()) return Reply::Err(category.error());
  auto filename = ReadStringArg(args, kCommand, "filename");
  if (!filename.ok()) return Reply::Err(filename.error());

  // The staging file is this call's from here on: whatever fails, it goes.
  auto staged = staging::TakeUpload(id.value());
  if (!staged.ok()) return Reply::Err(staged.error());
  staging::StagedFile& file = staged.value();
  struct Cleanup {
    staging::StagedFile* file;
    bool moved = false;
    ~Cleanup() {
      if (!moved) Ops().UnlinkAt(file->folder.get(), file->name.c_str(), 0);
    }
  } cleanup{&file};

  auto target = PrepareTarget(core, category.value());
  if (!target.ok()) return Reply::Err(target.error());
  auto name = StoredName(filename.take());
  if (!name.ok()) return Reply::Err(name.error());
  if (file.size > kLimitMiB * staging::kMiB) return Reply::Err(staging::OversizeMessage(file.size));

  auto folder_fd = OpenVerifiedCategory(target.value().root, category.value());
  if (!folder_fd.ok()) return Reply::Err(folder_fd.error());
  auto stored = MoveFree(file.folder.get(), file.name, file.file.get(), folder_fd.value().get(), name.value());
  if (!stored.ok()) return Reply::Err(stored.error());
  cleanup.moved = true;
  return Reply::Ok(Answer(target.value().folder, stored.value(), file.size, file.content_hash));
}

// Splits a stored file's path into its category ("" for the root itself)
// and its name; the path must lie one or two levels below the root.
struct StoredFile {
  std::string category;
  std::string name;
};
Result<StoredFile> SplitStoredPath(const std::string& root, const std::string& path) {
  using R = Result<StoredFile>;
  if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 || path[root.size()] != '/') {
    return R::Error(kOutsideRoot);
  }
  std::string rest = path.substr(root.size() + 1);
  std::size_t slash = rest.find('/');
  StoredFile out;
  if (slash == std::string::npos) {
    out.name = rest;
  } else {
    out.category = rest.substr(0, slash);
    out.name = rest.substr(slash + 1);
  }
  if (!CheckCategory(out.category).ok() || out.name.find('/') != std::string::npos) return R::Error(kOutsideRoot);
  if (out.name.find('\0') != std::string::npos || IsDotName(out.name)) return R::Error(kBadFileName);
  return out;
}

Reply MoveStored(const Json& args, Core& core) {
  auto path = ReadStringArg(args, kCommand, "storedPath");
  if (!path.ok()) return Reply::Err(path.error());
  auto category = ReadStringArg(args, kCommand, "category");
  if (!category.ok()) return Reply::Err(category.error());

  auto target = PrepareTarget(core, category.value());
  if (!target.ok()) return Reply::Err(target.error());
  auto source = SplitStoredPath(target.value().root, path.value());
  if (!source.ok()) return Reply::Err(source.error());
  auto from_dir = OpenVerifiedCategory(target.value().root, source.value().category);
  if (!from_dir.ok()) return Reply::Err(from_dir.error());
  const std::string& name = source.value().name;
  Fd from(Ops().OpenAt(from_dir.value().get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
  if (from.get() < 0) return Reply::Err(LastOsError());
  struct stat st;
  if (::fstat(from.get(), &st) != 0) return Reply::Err(LastOsError());
  if (!S_ISREG(st.st_mode)) return Reply::Err(kBadFileName);
  auto size = static_cast<std::uint64_t>(st.st_size);
  auto hash = FileContentHash(from.get(), size);
  if (!hash.ok()) return Reply::Err(hash.error());

  auto to_dir = OpenVerifiedCategory(target.value().root, category.value());
  if (!to_dir.ok()) return Reply::Err(to_dir.error());
  auto from_real = RealPathOf(from_dir.value().get());
  auto to_real = RealPathOf(to_dir.value().get());
  if (from_real.ok() && to_real.ok() && from_real.value() == to_real.value()) {
    return Reply::Ok(Answer(target.value().folder, name, size, hash.take()));
  }
  auto stored = MoveFree(from_dir.value().get(), name, from.get(), to_dir.value().get(), name);
  if (!stored.ok()) return Reply::Err(stored.error());
  return Reply::Ok(Answer(target.value().folder, stored.value(), size, hash.take()));
}

struct DigestFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Both hashes of the copied bytes: the content hash of the store and the
// SHA-256 the page records.
struct CopyHashes {
  std::string content_hash;
  std::string sha256;
};

// Copies exactly `size` bytes of `from` (from its start) into `to` in blocks
// of 1 MiB, hashing them on the way. A file that grows or shrinks while it
// is read fails: it has no single content.
Result<CopyHashes> CopyHashing(int from, int to, std::uint64_t size) {
  using R = Result<CopyHashes>;
  std::unique_ptr<EVP_MD_CTX, DigestFree> sha(EVP_MD_CTX_new());
  if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1) return R::Error("SHA-256 cannot be computed");
  char prefix[8];
  for (int i = 0; i < 8; ++i) prefix[i] = static_cast<char>(size >> (8 * i));
  SipHasher content(0, 0, 1, 3);
  content.Update(std::string_view(prefix, 8));
  std::string buf(1 << 20, '\0');
  std::uint64_t seen = 0;
  for (;;) {
    ssize_t n = ::read(from, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return R::Error(LastOsError());
    }
    if (n == 0) break;
    seen += static_cast<std::uint64_t>(n);
    if (seen > size) return R::Error(kChanged);
    std::string_view part(buf.data(), static_cast<std::size_t>(n));
    EVP_DigestUpdate(sha.get(), part.data(), part.size());
    content.Update(part);
    if (Status s = WriteAll(to, part); !s.ok()) return R::Error(s.message());
  }
  if (seen != size) return R::Error(kChanged);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (EVP_DigestFinal_ex(sha.get(), digest, &len) != 1) return R::Error("SHA-256 cannot be computed");
  static const char* hex = "0123456789abcdef";
  CopyHashes out;
  for (unsigned i = 0; i < len; ++i) out.sha256 += {hex[digest[i] >> 4], hex[digest[i] & 15]};
  out.content_hash = HashHex(content.Finish());
  return out;
}

// The last component of a path ("" when it ends in "/").
std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Reply SaveFromPath(const Json& args, Core& core) {
  auto source = ReadStringArg(args, kCommand, "sourcePath");
  if (!source.ok()) return Reply::Err(source.error());
  auto category = ReadStringArg(args, kCommand, "category");
  if (!category.ok()) return Reply::Err(category.error());
  std::string filename;
  if (args.contains("filename") && !args["filename"].is_null()) {
    auto given = ReadStringArg(args, kCommand, "filename");
    if (!given.ok()) return Reply::Err(given.error());
    filename = given.take();
  }
  const std::string& path = source.value();

  // Only what the user picked in this run; the check is made on the
  // canonical form, and the path as given must not be a link itself (a
  // picked link's target is picked, the link is not what the user saw
  // stored).
  auto canonical = CanonicalPath(path);
  if (!canonical.ok() || !core.permissions().IsPickedPath(canonical.value())) return Reply::Err(kNotPicked);
  struct stat given_st;
  if (::lstat(path.c_str(), &given_st) != 0) return Reply::Err(LastOsError());
  if (S_ISLNK(given_st.st_mode)) return Reply::Err(kLinkSource);
  Fd from = OpenNoLinks(canonical.value(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (from.get() < 0) return Reply::Err(errno == ELOOP ? std::string(kLinkSource) : LastOsError());
  struct stat st;
  if (::fstat(from.get(), &st) != 0) return Reply::Err(LastOsError());
  if (!S_ISREG(st.st_mode)) return Reply::Err(kNotRegular);
  auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > kLimitMiB * staging::kMiB) return Reply::Err(staging::OversizeMessage(size));
  if (int fl = ::fcntl(from.get(), F_GETFL); fl >= 0) ::fcntl(from.get(), F_SETFL, fl & ~O_NONBLOCK);

  auto target = PrepareTarget(core, category.value());
  if (!target.ok()) return Reply::Err(target.error());
  auto name = StoredName(filename.empty() ? BaseName(canonical.value()) : filename);
  if (!name.ok()) return Reply::Err(name.error());
  auto folder_fd = OpenVerifiedCategory(target.value().root, category.value());
  if (!folder_fd.ok()) return Reply::Err(folder_fd.error());
  auto created = CreateFree(folder_fd.value().get(), name.value());
  if (!created.ok()) return Reply::Err(created.error());
  const std::string stored = created.value().name;
  Fd to = std::move(created.value().fd);
  auto hashes = CopyHashing(from.get(), to.get(), size);
  Status written = hashes.ok() ? Status::Ok() : Status::Error(hashes.error());
  if (written.ok() && Ops().Fsync(to.get()) != 0) written = Status::Error(LastOsError());
  if (written.ok() && to.Close() != 0) written = Status::Error(LastOsError());
  if (!written.ok()) {
    (void)to.Close();
    Ops().UnlinkAt(folder_fd.value().get(), stored.c_str(), 0);
    return Reply::Err(written.message());
  }
  (void)Ops().Fsync(folder_fd.value().get());  // the new name too (best effort)
  Json answer = Json::object();
  answer["document"] = Answer(target.value().folder, stored, size, hashes.value().content_hash);
  answer["sha256"] = hashes.value().sha256;
  return Reply::Ok(std::move(answer));
}

}  // namespace

Reply save_document(const Json& args, Core& core) {
  if (args.is_object() && args.contains("stagedUpload")) return SaveStaged(args, core);
  if (args.is_object() && args.contains("storedPath")) return MoveStored(args, core);
  if (args.is_object() && args.contains("sourcePath")) return SaveFromPath(args, core);
  return SaveBase64(args, core);
}

}  // namespace rasu
