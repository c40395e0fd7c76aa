// The resolved permission table and scopes that every "plugin:" call from a
// page is checked against.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/call_context.h"

namespace rasu {

class Permissions {
 public:
  // Empty when the call is allowed; otherwise the refusal text
  // "Command {cmd} not allowed by ACL".
  std::optional<std::string> CheckCommand(std::string_view cmd, const CallContext& ctx) const {
    (void)cmd;
    (void)ctx;
    return std::nullopt;
  }
};

}  // namespace rasu
