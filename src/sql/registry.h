// The SQL bridge's map from connection string ("sqlite:rasu.db") to the pool
// of that database, behind a read/write lock. Shared by the sql plugin and
// the native write command; the lock is held only to look up, add or remove
// an entry, never while SQL runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

#include "common/status.h"
#include "sql/pool.h"

namespace rasu {

class DatabaseRegistry {
 public:
  // Database files are resolved inside `folder` (the app configuration
  // folder); an empty folder means the system did not report it.
  explicit DatabaseRegistry(std::string folder, PoolOptions options = {})
      : folder_(std::move(folder)), options_(options) {}
  ~DatabaseRegistry() { (void)CloseAll(); }
  DatabaseRegistry(const DatabaseRegistry&) = delete;
  DatabaseRegistry& operator=(const DatabaseRegistry&) = delete;

  const std::string& folder() const { return folder_; }

  // Files outside the folder that page SQL may still ATTACH or VACUUM INTO
  // (the backup file the user picked in a save dialog): `allowed` gets a
  // file's real location. Set once, before the first Load.
  void AllowAttachOf(std::function<bool(const std::string&)> allowed) { attach_allowed_ = std::move(allowed); }

  // The file a connection string names: "sqlite:" + a plain file name, which
  // must stay inside the folder (no separators, no "." or "..", no NUL).
  Result<std::string> ResolvePath(const std::string& conn) const;

  // Opens the pool for `conn`, creating the folder and the file when they are
  // missing; a loaded name reuses its entry. The file is opened at the
  // folder's real location and never through a symbolic link: a link in its
  // place (planted by another program) is refused, not followed.
  Status Load(const std::string& conn);
  // The pool loaded under `conn`, or null.
  std::shared_ptr<Pool> Find(const std::string& conn) const;
  // Removes the entry and closes every connection of its pool before it
  // returns. Fails when `conn` is not loaded.
  Status Close(const std::string& conn);
  // Closes every loaded database; answers the first error.
  Status CloseAll();
  // The app is closing: interrupts what runs on every loaded database and
  // refuses new borrowers (Pool::Interrupt). Closing still needs CloseAll.
  void InterruptAll();

 private:
  const std::string folder_;
  const PoolOptions options_;
  std::function<bool(const std::string&)> attach_allowed_;
  mutable std::shared_mutex mu_;
  std::map<std::string, std::shared_ptr<Pool>> pools_;
};

}  // namespace rasu
