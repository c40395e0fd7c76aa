// Reading the arguments of an application command from its JSON object.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

// "invalid args `{key}` for command `{cmd}`: {reason}"
std::string InvalidArgs(std::string_view cmd, std::string_view key, std::string_view reason);

// The JSON reader's description of a value of the wrong kind, e.g.
// "invalid type: integer `5`, expected a string".
std::string TypeMismatch(const Json& value, std::string_view expected);

// The value under `key` when it is a JSON string; otherwise the shell's
// argument error naming the key and the command.
Result<std::string> ReadStringArg(const Json& args, std::string_view cmd, std::string_view key);

// A copy of the value under `key`, or the missing-key argument error. For
// small values (numbers, labels); read large ones in place with args.find.
Result<Json> ReadArg(const Json& args, std::string_view cmd, std::string_view key);

}  // namespace rasu
