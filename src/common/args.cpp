/*
 * Looks up keys in a command's JSON arguments and turns a failure into one line of text naming the
 * key and the command. Both readers find the value in place through FindArg and copy it only on
 * success. An absent key and a value of the wrong type get different reasons, but InvalidArgs puts
 * both into the same frame.
 */
#include "common/args.h"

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
      // The stream prints a whole double without a point, so 5.0 arrives as "5" and gets ".0" to
      // keep it distinct from an integer. 1e+20 already has an "e", and inf or nan must not get a
      // fraction.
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

namespace {

// The value under `key`, or nullptr; no copy.
const Json* FindArg(const Json& args, std::string_view key) {
  // Arguments that are not an object count as having no keys, so the readers report the key as
  // missing.
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

std::string MissingKey(std::string_view cmd, std::string_view key) {
  std::string reason = "command ";
  reason += cmd;
  reason += " missing required key ";
  reason += key;
  return InvalidArgs(cmd, key, reason);
}

}  // namespace

Result<Json> ReadArg(const Json& args, std::string_view cmd, std::string_view key) {
  if (const Json* value = FindArg(args, key)) return Json(*value);
  return Result<Json>::Error(MissingKey(cmd, key));
}

Result<std::string> ReadStringArg(const Json& args, std::string_view cmd, std::string_view key) {
  const Json* value = FindArg(args, key);
  if (value == nullptr) return Result<std::string>::Error(MissingKey(cmd, key));
  // A key that is present but null ends here rather than as missing: "invalid type: null, expected
  // a string".
  if (!value->is_string()) return Result<std::string>::Error(InvalidArgs(cmd, key, TypeMismatch(*value, "a string")));
  // The one copy: out of the message into the caller's string (a document's
  // base64 text may be 140 MB).
  return value->get_ref<const std::string&>();
}

}  // namespace rasu
