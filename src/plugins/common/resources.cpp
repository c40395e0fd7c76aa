/*
 * Keeps shared objects under numeric ids that the page can hold and send back. Every access to the
 * map takes mu_, and ReadRid checks an id's form before it is looked up.
 */
#include "plugins/common/resources.h"

#include <string>

#include "common/args.h"

namespace rasu {

std::uint32_t ResourceTable::Add(std::shared_ptr<Resource> resource) {
  std::lock_guard<std::mutex> lock(mu_);
  std::uint32_t rid = next_++;
  items_[rid] = std::move(resource);
  return rid;
}

std::shared_ptr<Resource> ResourceTable::Find(std::uint32_t rid) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = items_.find(rid);
  // The caller shares ownership, so the resource stays alive during its use even if Close removes
  // it meanwhile.
  return it == items_.end() ? nullptr : it->second;
}

std::string ResourceTable::NotFound(std::uint32_t rid) {
  return "resource id " + std::to_string(rid) + " is invalid";
}

Status ResourceTable::Close(std::uint32_t rid) {
  std::shared_ptr<Resource> gone;  // released outside the lock
  std::lock_guard<std::mutex> lock(mu_);
  auto it = items_.find(rid);
  if (it == items_.end()) return Status::Error(NotFound(rid));
  gone = std::move(it->second);
  items_.erase(it);
  return Status::Ok();
}

Result<std::uint32_t> ReadRid(const Json& args, const std::string& op) {
  auto value = ReadArg(args, op, "rid");
  if (!value.ok()) return Result<std::uint32_t>::Error(value.error());
  const Json& v = value.value();
  // Negative numbers, fractions and values above 4294967295 are refused, so the cast below cannot
  // change the id.
  if (!v.is_number_unsigned() || v.get<unsigned long long>() > 0xffffffffULL) {
    return Result<std::uint32_t>::Error(InvalidArgs(op, "rid", TypeMismatch(v, "u32")));
  }
  return static_cast<std::uint32_t>(v.get<unsigned long long>());
}

void ResourceTable::CloseAll() {
  // Declared before the lock, so the resources are released after unlocking. next_ is not reset.
  std::map<std::uint32_t, std::shared_ptr<Resource>> gone;
  std::lock_guard<std::mutex> lock(mu_);
  gone.swap(items_);
}

}  // namespace rasu
