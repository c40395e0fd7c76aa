// Binary data crosses the command channel as standard base64 text (RFC 4648
// alphabet "A-Z a-z 0-9 + /") with "=" padding, both ways.
//
// Encoding takes the bytes in pieces of any size, so a large file goes
// straight from its reads into the answer text.
//
// Decoding is strict: "=" padding to whole groups of four is required,
// unused bits of the last symbol must be zero, and no other byte (white
// space, line breaks, "-" or "_") is accepted. The error texts are the ones
// the page shows:
//   "Invalid symbol {byte}, offset {offset}."
//   "Invalid input length: {symbols}"
//   "Invalid last symbol {byte}, offset {offset}."
//   "Invalid padding"
// with the byte as a decimal number and offsets counted from 0.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/status.h"

namespace rasu {

class Base64Writer {
 public:
  // Reserves room for about `expected_bytes` of input.
  explicit Base64Writer(std::size_t expected_bytes = 0);
  void Append(const unsigned char* data, std::size_t size);
  // The text of everything appended; the writer is empty afterwards.
  std::string Finish();

 private:
  void Encode(const unsigned char* data, std::size_t size);
  std::string out_;
  unsigned char carry_[3] = {0, 0, 0};
  std::size_t carry_size_ = 0;
};

std::string Base64Encode(std::string_view bytes);

// The decoded bytes; an empty input decodes to an empty string.
Result<std::string> DecodeBase64Strict(std::string_view input);

}  // namespace rasu
