// Binary data crosses the command channel as standard base64 text with "="
// padding (decoded with DecodeBase64Strict of commands/base64_strict.h). The
// encoder takes the bytes in pieces of any size, so a large file goes
// straight from its reads into the answer text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace rasu
