// Strict standard base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /"): "=" padding
// to whole groups of four is required, unused bits of the last symbol must be
// zero, and no other byte (white space, line breaks, "-" or "_") is accepted.
// The error texts are the ones the page shows:
//   "Invalid symbol {byte}, offset {offset}."
//   "Invalid input length: {symbols}"
//   "Invalid last symbol {byte}, offset {offset}."
//   "Invalid padding"
// with the byte as a decimal number and offsets counted from 0.
#pragma once

#include <string>
#include <string_view>

#include "core/status.h"

namespace rasu {

// The decoded bytes; an empty input decodes to an empty string.
Result<std::string> DecodeBase64Strict(std::string_view input);

}  // namespace rasu
