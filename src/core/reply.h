// The answer to one page call: a JSON value, or one plain error string.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/json.h"

namespace rasu {

class Reply {
 public:
  static Reply Ok(Json value = nullptr) { return Reply(true, std::move(value), {}); }
  static Reply Err(std::string message) { return Reply(false, nullptr, std::move(message)); }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  Json& value() { return value_; }
  const std::string& error() const { return error_; }

 private:
  Reply(bool ok, Json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

// Called exactly once per call, from any thread.
using ReplyFn = std::function<void(Reply)>;

}  // namespace rasu
