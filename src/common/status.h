// Errors as values: a Status is empty on success or holds one message.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace rasu {

// Carries success or failure as a return value, so callers test ok() before reading anything else.
// Status holds only an optional message, and message() must not be called on a success. Result
// holds either a value or a message, and std::get throws when the wrong one is asked for.
class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message) {
    Status s;
    s.message_ = std::move(message);
    return s;
  }
  bool ok() const { return !message_.has_value(); }
  const std::string& message() const { return *message_; }

 private:
  std::optional<std::string> message_;
};

// A value or an error message.
template <typename T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  static Result Error(std::string message) { return Result(ErrorTag{}, std::move(message)); }
  bool ok() const { return v_.index() == 0; }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  T take() { return std::move(std::get<0>(v_)); }
  const std::string& error() const { return std::get<1>(v_); }

 private:
  // Keeps the error constructor distinct from the value one when T is itself std::string; the
  // variant is then built by index for the same reason.
  struct ErrorTag {};
  Result(ErrorTag, std::string message) : v_(std::in_place_index<1>, std::move(message)) {}
  std::variant<T, std::string> v_;
};

}  // namespace rasu
