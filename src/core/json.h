// JSON value type used everywhere in the shell. Ordered so that results keep
// the key order in which the code builds them.
#pragma once

#include <nlohmann/json.hpp>

namespace rasu {
using Json = nlohmann::ordered_json;
}  // namespace rasu
