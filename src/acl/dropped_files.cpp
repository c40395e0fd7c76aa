/*
 * Remembers files dropped on the window and later finds which of them a page's description (name,
 * size, modification time) means. Record grants read permission through permissions_ and keeps
 * canonical paths in paths_; RecordDrop also replaces latest_, which TakeLatestDrop empties. Only
 * paths are stored, so size and time are read from disk at lookup. mu_ guards both lists and is
 * not held during lstat calls.
 */
#include "acl/dropped_files.h"

#include <sys/stat.h>

#include <algorithm>

#include "acl/permissions.h"
#include "platform/confined.h"

namespace rasu {
namespace {

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whole milliseconds, the rest cut off: 5 s and 250,999,999 ns give 5250.
std::int64_t ModifiedMs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

}  // namespace

DropLookup MatchDropped(const std::vector<DroppedFileState>& files, const DropQuery& query) {
  DropLookup out;
  for (const DroppedFileState& f : files) {
    if (BaseName(f.path) != query.name || query.name.empty() || f.size != query.size) continue;
    std::int64_t gap = f.modified_ms - query.modified_ms;
    if (gap > kDropTimeSlackMs || gap < -kDropTimeSlackMs) continue;
    // The same path listed twice is still one match; a second, different path ends the search as
    // kSeveral with no path, so the caller never gets an arbitrary pick.
    if (out.match == DropMatch::kOne && out.path == f.path) continue;
    if (out.match != DropMatch::kNone) return DropLookup{DropMatch::kSeveral, {}};
    out = DropLookup{DropMatch::kOne, f.path};
  }
  return out;
}

namespace {

// The canonical path of a dropped regular file that is no link; empty otherwise.
std::string DroppedRegularFile(const std::string& path) {
  // lstat does not follow a link in the last component, so a symlink fails S_ISREG even when its
  // target is a regular file.
  struct stat st;
  if (path.empty() || path.front() != '/' || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  auto canonical = CanonicalPath(path);
  return canonical.ok() ? canonical.take() : std::string();
}

}  // namespace

bool DroppedFiles::Record(const std::string& path) {
  std::string canonical = DroppedRegularFile(path);
  if (canonical.empty()) return false;
  permissions_.AllowPickedPath(canonical, false);
  std::lock_guard lock(mu_);
  // Removing an earlier entry before appending keeps paths unique and ordered by latest drop, so
  // the trim below discards the oldest.
  paths_.erase(std::remove(paths_.begin(), paths_.end(), canonical), paths_.end());
  paths_.push_back(std::move(canonical));
  if (paths_.size() > kLimit) paths_.erase(paths_.begin(), paths_.begin() + (paths_.size() - kLimit));
  return true;
}

void DroppedFiles::BeginDrag() {
  std::lock_guard lock(mu_);
  latest_.clear();
}

std::size_t DroppedFiles::RecordDrop(const std::vector<std::string>& paths) {
  std::vector<std::string> recorded;
  for (const std::string& p : paths) {
    if (!Record(p)) continue;
    std::string canonical = DroppedRegularFile(p);
    if (!canonical.empty() && std::find(recorded.begin(), recorded.end(), canonical) == recorded.end()) {
      recorded.push_back(std::move(canonical));
    }
  }
  std::size_t n = recorded.size();
  // Locked only after the loop, because Record takes mu_ itself.
  std::lock_guard lock(mu_);
  latest_ = std::move(recorded);
  return n;
}

std::vector<DroppedFileState> DroppedFiles::TakeLatestDrop() {
  std::vector<std::string> paths;
  {
    std::lock_guard lock(mu_);
    // The swap leaves latest_ empty, so each drop is handed out once.
    paths.swap(latest_);
  }
  std::vector<DroppedFileState> out;
  for (const std::string& p : paths) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out.push_back({p, static_cast<std::uint64_t>(st.st_size), ModifiedMs(st)});
  }
  return out;
}

DropLookup DroppedFiles::Find(const DropQuery& query) const {
  std::vector<std::string> paths;
  {
    std::lock_guard lock(mu_);
    paths = paths_;
  }
  std::vector<DroppedFileState> now;
  for (const std::string& p : paths) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    now.push_back({p, static_cast<std::uint64_t>(st.st_size), ModifiedMs(st)});
  }
  return MatchDropped(now, query);
}

}  // namespace rasu
