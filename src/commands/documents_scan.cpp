// The folder scans: scan_document_folders lists the categories with the
// number of files in each, scan_folder_files lists one category's files.
//
// What an entry is, is decided without following links: a folder is a
// directory that is not a link, a file is a regular file that is not a link.
// Links and special files (pipes, sockets, devices) are neither. A category
// is listed only when its folder, links resolved, lies inside the root, and
// it is opened without following any link (see documents_store.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "commands/commands.h"
#include "commands/documents_store.h"
#include "common/args.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

using namespace documents;

enum class Kind { kFile, kFolder, kOther, kGone };

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// Kind of an entry from the listing's own type, asking the file system only
// when the listing does not say. `st` is filled when it was asked.
Kind KindOf(DIR* dir, const dirent* e, struct stat* st, bool* have_stat) {
  *have_stat = false;
  switch (e->d_type) {
    case DT_REG:
      return Kind::kFile;
    case DT_DIR:
      return Kind::kFolder;
    case DT_UNKNOWN:
      break;
    default:
      return Kind::kOther;
  }
  if (::fstatat(::dirfd(dir), e->d_name, st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::kGone;
  *have_stat = true;
  if (S_ISREG(st->st_mode)) return Kind::kFile;
  if (S_ISDIR(st->st_mode)) return Kind::kFolder;
  return Kind::kOther;
}

// Calls `fn(entry)` for each entry but "." and "..". A read error stops the
// walk with the system's text.
template <typename Fn>
Status ForEachEntry(DIR* dir, Fn&& fn) {
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(dir);
    if (e == nullptr) {
      if (errno != 0) return Status::Error(LastOsError());
      return Status::Ok();
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (Status s = fn(e); !s.ok()) return s;
  }
}

// Opens a folder's listing. Missing (or not reachable as a folder when its
// attributes are read following links): no listing and no error.
Result<Dir> OpenListing(const std::string& path, bool* missing) {
  struct stat st;
  *missing = ::stat(path.c_str(), &st) != 0;
  if (*missing) return Dir();
  Dir dir(::opendir(path.c_str()));
  if (!dir) return Result<Dir>::Error(LastOsError());
  return dir;
}

std::uint64_t CountFiles(DIR* root, const char* name) {
  int fd = ::openat(::dirfd(root), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  Dir dir(::fdopendir(fd));
  if (!dir) {
    ::close(fd);
    return 0;
  }
  std::uint64_t count = 0;
  // A listing that fails part-way keeps the files counted so far.
  (void)ForEachEntry(dir.get(), [&](const dirent* e) {
    struct stat st;
    bool have_stat;
    if (KindOf(dir.get(), e, &st, &have_stat) == Kind::kFile) ++count;
    return Status::Ok();
  });
  return count;
}

std::string LocalMinute(time_t t) {
  struct tm local;
  if (::localtime_r(&t, &local) == nullptr) return "";
  char buf[32];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local) == 0) return "";
  return buf;
}

}  // namespace

Reply scan_document_folders(const Json&, Core& core) {
  auto root = DocumentsRoot(core);
  if (!root.ok()) return Reply::Err(root.error());
  bool missing = false;
  auto dir = OpenListing(root.value(), &missing);
  if (!dir.ok()) return Reply::Err(dir.error());
  Json folders = Json::array();
  if (missing) return Reply::Ok(folders);
  Status s = ForEachEntry(dir.value().get(), [&](const dirent* e) {
    struct stat st;
    bool have_stat;
    if (KindOf(dir.value().get(), e, &st, &have_stat) != Kind::kFolder) return Status::Ok();
    Json folder = Json::object();
    folder["name"] = PathText(e->d_name);
    folder["file_count"] = CountFiles(dir.value().get(), e->d_name);
    folder["path"] = PathText(JoinPath(root.value(), e->d_name));
    folders.push_back(std::move(folder));
    return Status::Ok();
  });
  if (!s.ok()) return Reply::Err(s.message());
  return Reply::Ok(std::move(folders));
}

Reply scan_folder_files(const Json& args, Core& core) {
  auto category = ReadStringArg(args, "scan_folder_files", "category");
  if (!category.ok()) return Reply::Err(category.error());
  if (Status s = CheckCategory(category.value()); !s.ok()) return Reply::Err(s.message());
  auto root = DocumentsRoot(core);
  if (!root.ok()) return Reply::Err(root.error());
  std::string folder = CategoryFolder(root.value(), category.value());
  auto root_real = CanonicalPath(root.value());
  if (!root_real.ok()) return Reply::Err(root_real.error());
  auto real = CategoryRealPath(root_real.value(), category.value());
  if (!real.ok()) return Reply::Err(real.error());
  Json files = Json::array();
  Fd fd = OpenNoLinks(real.value(), O_RDONLY | O_DIRECTORY);
  if (!fd.ok()) {
    if (errno == ENOENT) return Reply::Ok(files);  // not made yet
    return Reply::Err(LastOsError());
  }
  Dir dir(::fdopendir(fd.get()));
  if (!dir) return Reply::Err(LastOsError());
  fd.release();  // the listing owns it now
  DIR* d = dir.get();
  Status s = ForEachEntry(d, [&](const dirent* e) {
    struct stat st;
    bool have_stat;
    Kind kind = KindOf(d, e, &st, &have_stat);
    if (kind != Kind::kFile) return Status::Ok();
    // The listing gives no size or time here; ask for them without following links.
    if (!have_stat && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return Status::Ok();  // removed while we list
      return Status::Error(LastOsError());
    }
    if (!S_ISREG(st.st_mode)) return Status::Ok();
    Json file = Json::object();
    file["name"] = PathText(e->d_name);
    file["path"] = PathText(JoinPath(folder, e->d_name));
    file["size"] = static_cast<std::uint64_t>(st.st_size);
    file["file_type"] = PathText(ExtensionOf(e->d_name));
    file["modified"] = LocalMinute(st.st_mtim.tv_sec);
    files.push_back(std::move(file));
    return Status::Ok();
  });
  if (!s.ok()) return Reply::Err(s.message());
  return Reply::Ok(std::move(files));
}

}  // namespace rasu
