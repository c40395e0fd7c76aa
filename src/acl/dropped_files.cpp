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
    if (out.match == DropMatch::kOne && out.path == f.path) continue;
    if (out.match != DropMatch::kNone) return DropLookup{DropMatch::kSeveral, {}};
    out = DropLookup{DropMatch::kOne, f.path};
  }
  return out;
}

bool DroppedFiles::Record(const std::string& path) {
  struct stat st;
  if (path.empty() || path.front() != '/' || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  auto canonical = CanonicalPath(path);
  if (!canonical.ok()) return false;
  permissions_.AllowPickedPath(canonical.value(), false);
  std::lock_guard lock(mu_);
  paths_.erase(std::remove(paths_.begin(), paths_.end(), canonical.value()), paths_.end());
  paths_.push_back(canonical.take());
  if (paths_.size() > kLimit) paths_.erase(paths_.begin(), paths_.begin() + (paths_.size() - kLimit));
  return true;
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
