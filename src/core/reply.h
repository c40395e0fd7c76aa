// The answer to one page call: a JSON value, or one plain error string.
//
// A large answer may be handed over as JSON text already written (a select of
// thousands of rows goes straight from SQLite to text, with no tree between):
// the hosts pass that text on as it is, and value() reads it only when some
// code asks for the tree.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "common/json.h"

namespace rasu {

class Reply {
 public:
  static Reply Ok(Json value = nullptr) { return Reply(true, std::move(value), {}); }
  // `text` must be one valid JSON text in UTF-8 (written by our own code).
  static Reply OkJsonText(std::string text) {
    Reply r(true, nullptr, {});
    r.text_ = std::move(text);
    return r;
  }
  static Reply Err(std::string message) { return Reply(false, nullptr, std::move(message)); }

  bool ok() const { return ok_; }
  const Json& value() const {
    if (text_ && value_.is_null()) value_ = Json::parse(*text_);
    return value_;
  }
  Json& value() {
    if (text_) {
      if (value_.is_null()) value_ = Json::parse(*text_);
      text_.reset();  // the tree may change now; the text would go stale
    }
    return value_;
  }
  // The JSON text of an ok answer made with OkJsonText, else nullptr.
  const std::string* json_text() const { return text_ ? &*text_ : nullptr; }
  std::string take_json_text() { return std::move(*text_); }
  const std::string& error() const { return error_; }

 private:
  Reply(bool ok, Json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  mutable Json value_;
  std::optional<std::string> text_;
  std::string error_;
};

// Called exactly once per call, from any thread.
using ReplyFn = std::function<void(Reply)>;

}  // namespace rasu
