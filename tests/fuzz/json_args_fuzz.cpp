// Reading a command's arguments: JSON text, parsed as the channel parses a
// message, then read through the argument helpers. Every read answers a
// value or an error text; a string read answers the very string stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/args.h"
#include "common/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The channel's own reader: depth-limited, so no input can exhaust the stack.
  rasu::JsonTextResult parsed = rasu::ParseJsonText(text);
  if (!parsed.ok()) return 0;
  rasu::Json& args = parsed.value;

  std::string_view keys[] = {"path", "db", "query", "values", "options", ""};
  for (std::string_view key : keys) {
    auto value = rasu::ReadArg(args, "plugin:fuzz|read", key);
    bool present = args.is_object() && args.contains(std::string(key));
    if (value.ok() != present) std::abort();
    if (!value.ok() && value.error().find(key) == std::string::npos) std::abort();

    auto text_value = rasu::ReadStringArg(args, "plugin:fuzz|read", key);
    if (text_value.ok()) {
      if (!present || !args[std::string(key)].is_string() || args[std::string(key)].get<std::string>() != text_value.value()) {
        std::abort();
      }
    } else if (text_value.error().empty()) {
      std::abort();
    }
  }
  // The reader's description of any value of the wrong kind.
  if (rasu::TypeMismatch(args, "a string").empty()) std::abort();
  if (args.is_object()) {
    for (const auto& [key, value] : args.items()) {
      if (rasu::TypeMismatch(value, "a number").empty()) std::abort();
    }
  }
  // A message's answer is written back as text: the dump must not fail.
  (void)args.dump(-1, ' ', false, rasu::Json::error_handler_t::replace);
  return 0;
}
