// Handles that outlive one call (open files, line readers), kept by number.
// The "resources" plugin owns the table and closes a handle for the page
// ("plugin:resources|close" {rid}); other plugins add and use handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

class Core;

class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  std::uint32_t Add(std::shared_ptr<Resource> resource);
  // The handle, or an error text when there is none of that kind.
  template <typename T>
  Result<std::shared_ptr<T>> Get(std::uint32_t rid) const {
    auto r = std::dynamic_pointer_cast<T>(Find(rid));
    if (!r) return Result<std::shared_ptr<T>>::Error(NotFound(rid));
    return r;
  }
  Status Close(std::uint32_t rid);
  void CloseAll();

 private:
  std::shared_ptr<Resource> Find(std::uint32_t rid) const;
  static std::string NotFound(std::uint32_t rid);
  mutable std::mutex mu_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> items_;
};

// Reads the handle number under "rid".
Result<std::uint32_t> ReadRid(const Json& args, const std::string& op);

// The table of the core's "resources" plugin; null when it is not registered.
ResourceTable* FindResourceTable(const Core& core);

}  // namespace rasu
