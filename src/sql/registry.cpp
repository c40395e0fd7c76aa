/*
 * Turns connection strings into database files inside one folder and keeps one open pool per
 * string. Load checks the name, opens the pool without holding mu_ and only then adds it to the
 * map; Find hands out shared ownership of it. Close and CloseAll take pools out of the map under
 * the lock and close them after releasing it, so lookups are not held up by running SQL.
 */
#include "sql/registry.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "common/path_text.h"
#include "platform/confined.h"
#include "platform/folders.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

constexpr std::string_view kScheme = "sqlite:";

}  // namespace

// Gives the path as configured, without touching the disk: "sqlite:rasu.db" loses its 7-character
// scheme and becomes rasu.db below folder_.
Result<std::string> DatabaseRegistry::ResolvePath(const std::string& conn) const {
  using R = Result<std::string>;
  if (conn.compare(0, kScheme.size(), kScheme) != 0) {
    return R::Error("unsupported database \"" + conn + "\": only sqlite: connection strings are supported");
  }
  std::string name = conn.substr(kScheme.size());
  // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    return R::Error("invalid database name \"" + conn +
                    "\": expected a file name inside the application configuration folder");
  }
  if (folder_.empty()) return R::Error(kUnknownPath);
  return R((std::filesystem::path(folder_) / name).string());
}

Status DatabaseRegistry::Load(const std::string& conn) {
  auto path = ResolvePath(conn);
  if (!path.ok()) return Status::Error(path.error());
  if (Find(conn) != nullptr) return Status::Ok();

  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return Status::Error(OsErrorText(ec.value()));
  auto folder_real = CanonicalPath(folder_);
  if (!folder_real.ok()) return Status::Error(folder_real.error());
  const std::string file = JoinPath(folder_real.value(), conn.substr(kScheme.size()));
  struct stat st;
  // lstat looks at the entry itself rather than a link's target. A missing file passes, since
  // opening the pool creates it.
  if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return Status::Error("database " + conn + " is a symbolic link and is not opened");
  }
  PoolOptions options = options_;
  options.connection.attach_folder = folder_real.value();
  options.connection.attach_allowed = attach_allowed_;
  auto opened = Pool::Open(file, options);
  if (!opened.ok()) return Status::Error(opened.error());

  std::shared_ptr<Pool> spare;
  {
    std::unique_lock<std::shared_mutex> lock(mu_);
    // Two callers can both get past the Find above and open a pool; emplace keeps the first, and
    // the loser's is closed once the lock is released.
    auto [it, inserted] = pools_.emplace(conn, opened.value());
    // Loaded meanwhile by another caller: keep theirs.
    if (!inserted) spare = opened.take();
  }
  if (spare != nullptr) (void)spare->Close();
  return Status::Ok();
}

std::shared_ptr<Pool> DatabaseRegistry::Find(const std::string& conn) const {
  std::shared_lock<std::shared_mutex> lock(mu_);
  auto it = pools_.find(conn);
  return it == pools_.end() ? nullptr : it->second;
}

Status DatabaseRegistry::Close(const std::string& conn) {
  std::shared_ptr<Pool> pool;
  {
    std::unique_lock<std::shared_mutex> lock(mu_);
    auto it = pools_.find(conn);
    if (it == pools_.end()) return Status::Error("database " + conn + " not loaded");
    pool = std::move(it->second);
    pools_.erase(it);
  }
  // Outside the lock: closing waits for borrowed connections to come back.
  return pool->Close();
}

Status DatabaseRegistry::CloseAll() {
  std::map<std::string, std::shared_ptr<Pool>> pools;
  {
    std::unique_lock<std::shared_mutex> lock(mu_);
    // After the swap InterruptAll finds no pools, so it has to be called before CloseAll to cut
    // running statements short.
    pools.swap(pools_);
  }
  Status out = Status::Ok();
  for (auto& [conn, pool] : pools) {
    Status s = pool->Close();
    // A failed close does not stop the loop; the remaining pools are still closed.
    if (!s.ok() && out.ok()) out = s;
  }
  return out;
}

void DatabaseRegistry::InterruptAll() {
  std::shared_lock<std::shared_mutex> lock(mu_);
  for (auto& [conn, pool] : pools_) pool->Interrupt();
}

}  // namespace rasu
