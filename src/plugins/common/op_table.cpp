/*
 * Looks up the named operation, runs it and sends its result or error as the single reply. The
 * readers below let operations take optional arguments, treating absent and null alike and
 * refusing a wrong type.
 */
#include "plugins/common/op_table.h"

#include <exception>

#include "common/args.h"

namespace rasu {

void OpTablePlugin::Handle(const std::string& op, const Json& args, const CallContext& ctx, ReplyFn reply) {
  auto it = ops_.find(op);
  if (it == ops_.end()) {
    reply(Reply::Err("Command plugin:" + name_ + "|" + op + " not found"));
    return;
  }
  // Result needs a value before the try block; this one is replaced on both paths.
  Result<Json> result = Result<Json>::Error("");
  try {
    result = it->second(args, ctx);
  } catch (const std::exception& e) {
    result = Result<Json>::Error(std::string("plugin:") + name_ + "|" + op + " failed: " + e.what());
  }
  // Replying happens outside the try block, so an exception thrown by reply itself cannot lead to
  // a second reply.
  if (result.ok()) {
    reply(Reply::Ok(result.take()));
  } else {
    reply(Reply::Err(result.error()));
  }
}

Result<std::optional<std::string>> OptionalStringArg(const Json& args, const std::string& op, const std::string& key) {
  using R = Result<std::optional<std::string>>;
  if (!args.is_object()) return R(std::nullopt);
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return R(std::nullopt);
  if (!it->is_string()) return R::Error(InvalidArgs(op, key, TypeMismatch(*it, "a string")));
  return R(it->get<std::string>());
}

Result<Json> OptionsArg(const Json& args, const std::string& op, const std::string& key) {
  if (!args.is_object()) return Json::object();
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return Json::object();
  if (!it->is_object()) return Result<Json>::Error(InvalidArgs(op, key, TypeMismatch(*it, "a map")));
  return Json(*it);
}

// Expects options to be an object, as OptionsArg ensures. With fallback true, a null member gives
// true, while the text "false" is an error.
Result<bool> BoolOption(const Json& options, const std::string& op, const std::string& key, bool fallback) {
  auto it = options.find(key);
  if (it == options.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) return Result<bool>::Error(InvalidArgs(op, key, TypeMismatch(*it, "a boolean")));
  return it->get<bool>();
}

}  // namespace rasu
