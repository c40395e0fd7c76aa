// The SQL bridge's map from connection string ("sqlite:rasu.db") to the pool
// of that database. Shared by the sql plugin and the native write command.
#pragma once

#include <string>

#include "core/status.h"

namespace rasu {

class DatabaseRegistry {
 public:
  // Database files are resolved inside `folder` (the app configuration folder).
  explicit DatabaseRegistry(std::string folder) : folder_(std::move(folder)) {}
  const std::string& folder() const { return folder_; }
  // Opens (or reuses) the pool for a connection string such as "sqlite:rasu.db".
  Status Load(const std::string& conn) {
    (void)conn;
    return Status::Error("SQL bridge is not available yet");
  }
  void CloseAll() {}

 private:
  std::string folder_;
};

}  // namespace rasu
