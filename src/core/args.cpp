/*
 * Reads named values from a command's JSON arguments and words the error when one is missing or of
 * the wrong type. ReadStringArg builds on ReadArg, so a missing key is reported before the type is
 * looked at. TypeMismatch words the reason for a wrong type, and InvalidArgs wraps either reason
 * with the key and the command.
 */
#include "core/args.h"

#include <cmath>
#include <sstream>

namespace rasu {

std::string InvalidArgs(std::string_view cmd, std::string_view key, std::string_view reason) {
  std::string out = "invalid args `";
  out += key;
  out += "` for command `";
  out += cmd;
  out += "`: ";
  out += reason;
  return out;
}

std::string TypeMismatch(const Json& value, std::string_view expected) {
  std::string what;
  switch (value.type()) {
    case Json::value_t::null: what = "null"; break;
    case Json::value_t::boolean: what = std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`"; break;
    case Json::value_t::number_integer: what = "integer `" + std::to_string(value.get<long long>()) + "`"; break;
    case Json::value_t::number_unsigned: what = "integer `" + std::to_string(value.get<unsigned long long>()) + "`"; break;
    case Json::value_t::number_float: {
      std::ostringstream s;
      double d = value.get<double>();
      s << d;
      std::string text = s.str();
      // A whole number streams without a point, so 3.0 prints as "3" and gets ".0" to stay
      // distinct from an integer; 1e+20 already has an "e", and infinities and NaN are left as
      // they are.
      if (std::isfinite(d) && text.find_first_of(".e") == std::string::npos) text += ".0";
      what = "floating point `" + text + "`";
      break;
    }
    case Json::value_t::string: what = "string " + Json(value.get<std::string>()).dump(); break;
    case Json::value_t::array: what = "sequence"; break;
    case Json::value_t::object: what = "map"; break;
    default: what = "value"; break;
  }
  std::string out = "invalid type: " + what + ", expected ";
  out += expected;
  return out;
}

Result<Json> ReadArg(const Json& args, std::string_view cmd, std::string_view key) {
  if (args.is_object()) {
    auto it = args.find(std::string(key));
    // A key that holds null counts as present, so ReadStringArg answers "invalid type: null,
    // expected a string" for it, not a missing key.
    if (it != args.end()) return Json(*it);
  }
  std::string reason = "command ";
  reason += cmd;
  reason += " missing required key ";
  reason += key;
  return Result<Json>::Error(InvalidArgs(cmd, key, reason));
}

Result<std::string> ReadStringArg(const Json& args, std::string_view cmd, std::string_view key) {
  auto value = ReadArg(args, cmd, key);
  if (!value.ok()) return Result<std::string>::Error(value.error());
  if (!value.value().is_string()) {
    return Result<std::string>::Error(InvalidArgs(cmd, key, TypeMismatch(value.value(), "a string")));
  }
  return value.value().get<std::string>();
}

}  // namespace rasu
