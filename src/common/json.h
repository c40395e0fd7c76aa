// JSON value type used everywhere in the shell, and the one way to read JSON
// text that comes from outside (page messages, test host lines).
//
// Text is read with a nesting limit: a tree deeper than kMaxJsonDepth levels
// is refused while it is read, before any of it is built. Copying, printing
// and comparing a JSON tree recurse once per level, so an unlimited tree (a
// 120 KB message can nest arrays 60,000 deep) would overflow the stack of
// whichever thread touches it next. Reading takes time linear in the text
// (a write message of 200,000 statement objects is read about as fast as
// the same statements as arrays).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace rasu {

// Ordered so that results keep the key order in which the code builds them.
using Json = nlohmann::ordered_json;

// Deepest nesting accepted in JSON text; the app's own messages use fewer
// than ten levels.
inline constexpr int kMaxJsonDepth = 128;

// Where reading JSON text failed: not JSON at all, or nested too deep.
enum class JsonTextError { kSyntax, kTooDeep };

// One JSON text, whole (nothing but white space after the value). On
// kTooDeep, `value` holds what was read with the too-deep containers left
// out; on kSyntax it is null.
struct JsonTextResult {
  Json value;
  std::optional<JsonTextError> error;
  bool ok() const { return !error.has_value(); }
};
JsonTextResult ParseJsonText(std::string_view text);

// A command message {"cmd": string, "args"?: value}; missing or null args
// read as {}. Errors: "invalid command message" and, for a tree nested too
// deep, "invalid command message: nested deeper than 128 levels".
struct CommandMessage {
  std::string cmd;
  Json args;
};
Result<CommandMessage> ParseCommandMessage(std::string_view text);

// Appends `json` (valid UTF-8 JSON text) with every character outside ASCII
// written as a \u escape (two for those above U+FFFF). Outside ASCII, bytes
// occur only inside JSON strings, so the text means the same. The window's
// channel sends its answers so: the page then receives a one-byte-per-
// character string, which WebKit copies between its processes and JSON.parse
// reads at far less cost than a two-byte one.
void AppendAsciiJson(std::string& out, std::string_view json);

}  // namespace rasu
