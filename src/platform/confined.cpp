/*
 * Turns a path into its canonical text by following links itself, then reopens that text on a
 * route that refuses links. CanonicalPath and IsInside deal in strings and CanonicalInside joins
 * them into the containment check. EnsureFolderInside runs that check first and then works through
 * OpenNoLinks and OpenParentNoLinks, which answer descriptors. The string functions report failure
 * in a Result, the opening ones through errno, so errno has to be read before another system call
 * changes it.
 */
#include "platform/confined.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/path_text.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

// Counted over the whole resolution, not per component: the 41st link met ends CanonicalPath,
// which is how a loop of links is found.
constexpr int kMaxLinks = 40;

// Each part is copied, because CanonicalPath keeps the parts of a link's target after the buffer
// they were read into is gone.
std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string_view part : PathParts(path)) parts.emplace_back(part);
  return parts;
}

// {"a", "b"} gives "/a/b" and no parts give "/". Only the root ends in a slash, which IsInside
// relies on.
std::string Join(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string out;
  for (const auto& p : parts) {
    out += '/';
    out += p;
  }
  return out;
}

bool IsLink(const struct stat& st) { return S_ISLNK(st.st_mode); }

// The walk for systems without openat2: one component at a time from "/",
// each opened relative to the one before with O_NOFOLLOW.
Fd WalkNoLinks(const std::vector<std::string>& parts, int flags, mode_t mode) {
  // The folders on the way are opened with O_PATH, which needs search permission on them but not
  // read permission.
  Fd cur(Ops().OpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
  if (!cur.ok()) return Fd();
  // No parts means "/" itself. The handle already held answers an O_PATH request; other flags need
  // a real open, done through ".".
  if (parts.empty()) {
    if (flags & O_PATH) return cur;
    return Fd(Ops().OpenAt(cur.get(), ".", flags | O_CLOEXEC, mode));
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    Fd next(Ops().OpenAt(cur.get(), parts[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!next.ok()) return Fd();
    struct stat st;
    if (::fstat(next.get(), &st) != 0) return Fd();
    // With these flags the open succeeds on a link, so the type is read from the descriptor. It
    // describes the very object the next step starts from, even if the name is replaced meanwhile.
    if (IsLink(st)) {
      errno = ELOOP;
      return Fd();
    }
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return Fd();
    }
    // The assignment closes the folder before it, so a deep path never holds more than two
    // descriptors.
    cur = std::move(next);
  }
  Fd last(Ops().OpenAt(cur.get(), parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
  if (last.ok() && (flags & O_PATH)) {
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing.
    struct stat st;
    if (::fstat(last.get(), &st) != 0) return Fd();
    if (IsLink(st)) {
      errno = ELOOP;
      return Fd();
    }
  }
  return last;
}

}  // namespace

Result<std::string> CanonicalPath(std::string_view path) {
  using R = Result<std::string>;
  // System calls stop at the first NUL, so they would see a shorter path than the one compared
  // here.
  if (path.find('\0') != std::string_view::npos) return R::Error("the path contains a NUL character");
  if (path.empty() || path.front() != '/') return R::Error("the path is not absolute");
  std::vector<std::string> todo = Split(path);
  std::reverse(todo.begin(), todo.end());
  std::vector<std::string> out;
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      // `out` holds no links by now, so ".." leaves the folder a link led to, not the one the link
      // stands in. At the root it changes nothing.
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(std::move(part));
    const std::string current = Join(out);
    struct stat st {};
    // A missing component (and everything below it) stays as written.
    if (::lstat(current.c_str(), &st) != 0 || !IsLink(st)) continue;
    if (++links > kMaxLinks) return R::Error("too many levels of symbolic links");
    // The size is only a hint, since some links, as in /proc, report 0; hence the spare 256 bytes.
    // An answer that fills the buffer may have been cut and is refused.
    std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return R::Error("unreadable symbolic link");
    target.resize(static_cast<std::size_t>(n));
    // The link's own name goes first, so a relative target continues from the folder holding the
    // link. An absolute one starts again from the root.
    out.pop_back();
    if (!target.empty() && target.front() == '/') out.clear();
    std::vector<std::string> more = Split(target);
    todo.insert(todo.end(), more.rbegin(), more.rend());
  }
  return Join(out);
}

// Asks the kernel through the descriptor's entry in /proc, so it needs /proc mounted. readlink
// adds no terminator and cuts silently, so a full buffer counts as a name that is too long.
Result<std::string> RealPathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string buf(4096, '\0');
  ssize_t n = ::readlink(link, buf.data(), buf.size());
  if (n < 0) return Result<std::string>::Error(LastOsError());
  if (static_cast<std::size_t>(n) >= buf.size()) return Result<std::string>::Error(OsErrorText(ENAMETOOLONG));
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// The character after the prefix must be a slash: "/data/ab" starts with "/data/a", but has 'b' at
// index 7 and is therefore outside.
bool IsInside(const std::string& path, const std::string& folder, bool allow_same) {
  if (path == folder) return allow_same;
  // The root already ends in its slash, so the general test would look for a second one.
  if (folder == "/") return path.size() > 1 && path.front() == '/';
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

Fd OpenNoLinks(std::string_view canonical, int flags, mode_t mode) {
  std::string path(canonical);
  if (path.empty() || path.front() != '/') {
    errno = EINVAL;
    return Fd();
  }
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_NO_SYMLINKS;
  Fd fd(Ops().OpenAt2(AT_FDCWD, path.c_str(), how));
  // No openat2 here (an older system, or a sandbox that forbids it).
  if (!fd.ok() && (errno == ENOSYS || errno == EPERM)) {
    // The walk opens parts by name, so ".." would climb out of the folder just reached. A
    // canonical path has neither of these parts.
    std::vector<std::string> parts = Split(path);
    for (const auto& p : parts) {
      if (p == "." || p == "..") {
        errno = EINVAL;
        return Fd();
      }
    }
    fd = WalkNoLinks(parts, flags, mode);
  }
  // A folder expected and a link found: report the link, as elsewhere.
  if (!fd.ok() && (errno == ENOTDIR || errno == EINVAL)) {
    // lstat may overwrite errno, so the first error is kept and restored unless the last component
    // turns out to be a link.
    int err = errno;
    struct stat st;
    errno = ::lstat(path.c_str(), &st) == 0 && IsLink(st) ? ELOOP : err;
  }
  return fd;
}

// Lets a caller create or change an entry relative to a held folder, so renaming that folder's
// path afterwards does not redirect the work. "/a/b" gives a handle on "/a" and the name "b". On a
// failed open `name` is already set, so only the return value counts.
bool OpenParentNoLinks(std::string_view canonical, ParentAndName* out) {
  std::vector<std::string> parts = Split(canonical);
  if (parts.empty() || canonical.front() != '/' || parts.back() == "." || parts.back() == "..") {
    errno = EINVAL;
    return false;
  }
  out->name = parts.back();
  parts.pop_back();
  out->parent = OpenNoLinks(Join(parts), O_PATH | O_DIRECTORY);
  return out->parent.ok();
}

// A path that cannot be resolved and one that lies outside get the same text, so the caller cannot
// tell them apart.
Result<std::string> CanonicalInside(std::string_view path, const std::string& folder_real, const std::string& outside) {
  auto canonical = CanonicalPath(path);
  if (!canonical.ok() || !IsInside(canonical.value(), folder_real, true)) return Result<std::string>::Error(outside);
  return canonical;
}

Result<std::string> EnsureFolderInside(std::string_view path, const std::string& folder_real,
                                       const std::string& outside) {
  using R = Result<std::string>;
  auto canonical = CanonicalInside(path, folder_real, outside);
  if (!canonical.ok()) return canonical;
  const std::string& c = canonical.value();
  // The second round serves one race: nothing was found, yet mkdir reports EEXIST. Looking again
  // decides whether a folder or something else appeared.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Fd existing = OpenNoLinks(c, O_PATH);
    if (existing.ok()) {
      struct stat st;
      if (::fstat(existing.get(), &st) != 0) return R::Error(LastOsError());
      if (!S_ISDIR(st.st_mode)) return R::Error(OsErrorText(EEXIST));
      return c;
    }
    if (errno != ENOENT) return R::Error(LastOsError());
    ParentAndName entry;
    if (!OpenParentNoLinks(c, &entry)) return R::Error(LastOsError());
    // The umask narrows 0777. mkdirat does not follow a link under the new name but fails with
    // EEXIST.
    if (Ops().MkdirAt(entry.parent.get(), entry.name.c_str(), 0777) == 0) return c;
    // Made meanwhile by someone else: look at what is there now.
    if (errno != EEXIST) return R::Error(LastOsError());
  }
  return R::Error(OsErrorText(EEXIST));
}

}  // namespace rasu
