/*
 * Turns bytes that arrive in pieces into one base64 text. Append encodes whole groups of three
 * bytes and keeps the one or two left over in carry_ for the next call; Finish encodes that rest,
 * which is where padding can appear.
 */
#include "plugins/common/base64.h"

#include <sodium.h>

namespace rasu {
namespace {
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
}  // namespace

Base64Writer::Base64Writer(std::size_t expected_bytes) {
  out_.reserve(sodium_base64_ENCODED_LEN(expected_bytes, kVariant));
}

void Base64Writer::Encode(const unsigned char* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t old = out_.size();
  const std::size_t len = sodium_base64_ENCODED_LEN(size, kVariant) - 1;  // without the NUL
  out_.resize(old + len);
  // The terminating NUL lands on out_[size()], which a std::string keeps.
  sodium_bin2base64(out_.data() + old, len + 1, data, size, kVariant);
}

void Base64Writer::Append(const unsigned char* data, std::size_t size) {
  if (carry_size_ > 0) {
    while (carry_size_ < 3 && size > 0) {
      carry_[carry_size_++] = *data++;
      --size;
    }
    if (carry_size_ < 3) return;
    Encode(carry_, 3);
    carry_size_ = 0;
  }
  // After pieces of 4 and 5 bytes, the first leaves 1 in carry_; the second gives 2 to complete it
  // and its other 3 are encoded here.
  const std::size_t whole = size - size % 3;
  Encode(data, whole);
  for (std::size_t i = whole; i < size; ++i) carry_[carry_size_++] = data[i];
}

std::string Base64Writer::Finish() {
  Encode(carry_, carry_size_);
  carry_size_ = 0;
  return std::move(out_);
}

std::string Base64Encode(std::string_view bytes) {
  Base64Writer w(bytes.size());
  w.Append(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return w.Finish();
}

}  // namespace rasu
