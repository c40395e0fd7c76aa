#include "common/base64.h"

#include <sodium.h>

#include <array>
#include <cstdint>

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

// Decoding.

namespace {

constexpr std::uint8_t kInvalid = 0xff;
constexpr char kPad = '=';

constexpr std::array<std::uint8_t, 256> MakeTable() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}
constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

std::string InvalidSymbol(std::size_t offset, unsigned char byte) {
  return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

// The checks run in this order, which decides the message when an input has
// several faults:
//  1. a length of 4k+1 whose last byte is neither a symbol nor "=" reports
//     that byte;
//  2. every group of four except the last is decoded front to back, "="
//     counting as a stray byte there;
//  3. the last (possibly short) group: "=" only after two symbols and only
//     at its end, then the length, the padding and the unused bits.
Result<std::string> DecodeBase64Strict(std::string_view in) {
  using R = Result<std::string>;
  const std::size_t n = in.size();
  const std::size_t rem = n % 4;
  if (rem == 1) {
    auto last = static_cast<unsigned char>(in[n - 1]);
    if (last != kPad && kTable[last] == kInvalid) return R::Error(InvalidSymbol(n - 1, last));
  }
  // Whole groups before the last one; the last group may carry padding.
  std::size_t body = n - rem;
  if (rem == 0) body = body >= 4 ? body - 4 : 0;

  std::string out;
  out.reserve(n / 4 * 3 + 3);
  for (std::size_t i = 0; i < body; i += 4) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      auto b = static_cast<unsigned char>(in[i + j]);
      std::uint8_t v = kTable[b];
      if (v == kInvalid) return R::Error(InvalidSymbol(i + j, b));
      group = (group << 6) | v;
    }
    out.push_back(static_cast<char>(group >> 16));
    out.push_back(static_cast<char>(group >> 8));
    out.push_back(static_cast<char>(group));
  }

  std::size_t symbols = 0, pads = 0, first_pad = 0;
  std::uint8_t morsels[4] = {0, 0, 0, 0};
  unsigned char last_symbol = 0;
  for (std::size_t k = 0; body + k < n; ++k) {
    auto b = static_cast<unsigned char>(in[body + k]);
    if (b == kPad) {
      if (k < 2) return R::Error(InvalidSymbol(body + k, b));
      if (pads == 0) first_pad = k;
      ++pads;
      continue;
    }
    if (pads > 0) return R::Error(InvalidSymbol(body + first_pad, kPad));
    std::uint8_t v = kTable[b];
    if (v == kInvalid) return R::Error(InvalidSymbol(body + k, b));
    last_symbol = b;
    morsels[symbols++] = v;
  }
  if (n > 0 && symbols < 2) return R::Error("Invalid input length: " + std::to_string(body + symbols));
  if ((symbols + pads) % 4 != 0) return R::Error("Invalid padding");

  const std::size_t bytes = symbols * 6 / 8;
  std::uint32_t bits = (std::uint32_t{morsels[0]} << 26) | (std::uint32_t{morsels[1]} << 20) |
                       (std::uint32_t{morsels[2]} << 14) | (std::uint32_t{morsels[3]} << 8);
  std::uint32_t unused = bytes == 0 ? ~std::uint32_t{0} : (~std::uint32_t{0} >> (bytes * 8));
  if ((bits & unused) != 0) {
    return R::Error("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                    std::to_string(body + symbols - 1) + ".");
  }
  for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(bits >> (24 - 8 * i)));
  return out;
}

}  // namespace rasu
