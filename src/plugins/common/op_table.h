// A plugin made of named operations that each answer a JSON value or an
// error text. Covers the bookkeeping every plugin shares: finding the
// operation, replying exactly once, and turning an unexpected exception into
// an error answer instead of taking the process down.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/status.h"
#include "core/plugin.h"

// Inside an operation: binds `name` to the value of a Result, or answers the
// Result's error.
#define RASU_TRY(name, expr)                                                           \
  auto name##_result = (expr);                                                         \
  if (!name##_result.ok()) return ::rasu::Result<::rasu::Json>::Error(name##_result.error()); \
  auto name = name##_result.take()

// Inside an operation: answers the error of a failed Status.
#define RASU_CHECK(expr)                                                       \
  do {                                                                         \
    ::rasu::Status rasu_check_status = (expr);                                 \
    if (!rasu_check_status.ok()) return ::rasu::Result<::rasu::Json>::Error(rasu_check_status.message()); \
  } while (0)

namespace rasu {

class OpTablePlugin : public Plugin {
 public:
  using Op = std::function<Result<Json>(const Json& args, const CallContext& ctx)>;

  explicit OpTablePlugin(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  void Handle(const std::string& op, const Json& args, const CallContext& ctx, ReplyFn reply) override;

 protected:
  void Add(std::string op, Op fn) { ops_[std::move(op)] = std::move(fn); }

 private:
  std::string name_;
  std::map<std::string, Op> ops_;
};

// Argument readers with the shell's argument error texts. `op` is the
// operation's name as the page calls it (e.g. "read_file").

// An optional string: absent or null gives nothing.
Result<std::optional<std::string>> OptionalStringArg(const Json& args, const std::string& op, const std::string& key);
// The object under `key`; absent or null gives an empty object.
Result<Json> OptionsArg(const Json& args, const std::string& op, const std::string& key = "options");
// A boolean member of an options object; absent or null gives `fallback`.
Result<bool> BoolOption(const Json& options, const std::string& op, const std::string& key, bool fallback);

}  // namespace rasu
