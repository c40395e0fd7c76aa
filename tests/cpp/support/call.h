// One page call through the core, waiting for its answer.
#pragma once

#include <future>
#include <string>

#include "core/core.h"

namespace rasu::testing_support {

inline Reply CallAndWait(Core& core, const std::string& cmd, Json args = Json::object(), CallContext ctx = {}) {
  std::promise<Reply> p;
  auto f = p.get_future();
  core.Invoke(cmd, std::move(args), std::move(ctx), [&p](Reply r) { p.set_value(std::move(r)); });
  return f.get();
}

}  // namespace rasu::testing_support
