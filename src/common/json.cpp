#include "common/json.h"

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

void AppendAsciiJson(std::string& out, std::string_view json) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto escape = [&out](unsigned unit) {
    char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                   kHex[unit & 0xF]};
    out.append(buf, 6);
  };
  const auto* p = reinterpret_cast<const unsigned char*>(json.data());
  const auto* end = p + json.size();
  while (p < end) {
    const unsigned char* run = p;
    while (p < end && *p < 0x80) ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    unsigned c = *p;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    unsigned cp = c & (c >= 0xF0 ? 0x07 : c >= 0xE0 ? 0x0F : 0x1F);
    for (int i = 1; i <= extra && p + i < end; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    p += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      escape(0xD800 + (cp >> 10));
      escape(0xDC00 + (cp & 0x3FF));
    } else {
      escape(cp);
    }
  }
}


}  // namespace rasu
