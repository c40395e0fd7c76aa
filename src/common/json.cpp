#include "common/json.h"

#include <vector>

namespace rasu {

namespace {

// Builds the tree from the parser's events, as nlohmann's own builder does,
// and counts the containers open around each value: a container that would
// be the (kMaxJsonDepth + 1)th level is skipped with everything inside it,
// unbuilt, and reading goes on (the parser itself keeps no stack of its own
// per level) to the end of the text. Each event costs the same whatever was
// read before, so reading is linear in the text. (nlohmann's per-value
// callback, the other way to limit the depth, scans a container's elements
// again after each object inside it: a message of 200,000 statement objects
// took seconds.)
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Json& root) : root_(root) {}

  bool too_deep() const { return too_deep_; }

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(Json::number_integer_t v) { return Add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(v); }
  bool string(Json::string_t& v) { return Add(std::move(v)); }
  bool binary(Json::binary_t& v) { return Add(std::move(v)); }

  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& k) {
    if (skipping_ == 0) key_ = std::move(k);
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    return false;
  }

 private:
  // Puts `v` where the parser stands: the root, the next element of the open
  // array, or the open object's member under the last key (a repeated key
  // keeps its place and takes the later value, as nlohmann's parse does).
  // Answers the new value's address, stable while it is the last one added.
  Json* Place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.get_ref<Json::array_t&>().push_back(std::move(v));
      return &parent.get_ref<Json::array_t&>().back();
    }
    Json& slot = parent[std::move(key_)];
    slot = std::move(v);
    return &slot;
  }

  bool Add(Json&& v) {
    if (skipping_ == 0) Place(std::move(v));
    return true;
  }

  bool Open(Json::value_t kind) {
    if (skipping_ > 0 || open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      too_deep_ = true;
      ++skipping_;
      return true;
    }
    open_.push_back(Place(Json(kind)));
    return true;
  }

  bool Close() {
    if (skipping_ > 0) {
      --skipping_;
    } else {
      open_.pop_back();
    }
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;  // the containers being read, outermost first
  Json::string_t key_;       // the open object's key for the next value
  std::size_t skipping_ = 0;  // levels inside a refused container
  bool too_deep_ = false;
};

}  // namespace

JsonTextResult ParseJsonText(std::string_view text) {
  JsonTextResult out;
  DepthLimitedBuilder builder(out.value);
  const bool read = Json::sax_parse(text.begin(), text.end(), &builder);
  if (builder.too_deep()) {
    // What was read around the refused containers stays, so that a caller
    // can still name the request (the test host answers with its id); a
    // text that is broken as well keeps nothing.
    if (!read) out.value = nullptr;
    out.error = JsonTextError::kTooDeep;
  } else if (!read) {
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
