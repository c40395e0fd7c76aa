#include "core/json.h"

namespace rasu {

JsonTextResult ParseJsonText(std::string_view text) {
  JsonTextResult out;
  bool too_deep = false;
  // `depth` counts the containers around the value being read (0 for the
  // root), so a container at depth kMaxJsonDepth is one level too many. Its
  // contents are skipped unbuilt; reading goes on (without recursion) only
  // to the end of the text.
  Json::parser_callback_t limit = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      too_deep = true;
      return false;
    }
    return true;
  };
  out.value = Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
  if (too_deep) {
    // What was read around the refused containers stays, so that a caller
    // can still name the request (the test host answers with its id).
    if (out.value.is_discarded()) out.value = nullptr;
    out.error = JsonTextError::kTooDeep;
  } else if (out.value.is_discarded()) {
    out.value = nullptr;
    out.error = JsonTextError::kSyntax;
  }
  return out;
}

Result<CommandMessage> ParseCommandMessage(std::string_view text) {
  using R = Result<CommandMessage>;
  static constexpr char kInvalid[] = "invalid command message";
  JsonTextResult parsed = ParseJsonText(text);
  if (parsed.error == JsonTextError::kTooDeep) {
    return R::Error(std::string(kInvalid) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  if (!parsed.ok() || !parsed.value.is_object()) return R::Error(kInvalid);
  auto cmd = parsed.value.find("cmd");
  if (cmd == parsed.value.end() || !cmd->is_string()) return R::Error(kInvalid);
  CommandMessage msg;
  msg.cmd = std::move(cmd->get_ref<std::string&>());
  auto args = parsed.value.find("args");
  if (args == parsed.value.end() || args->is_null()) {
    msg.args = Json::object();
  } else {
    msg.args = std::move(*args);
  }
  return msg;
}

}  // namespace rasu
