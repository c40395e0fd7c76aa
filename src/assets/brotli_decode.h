// Brotli decompression of one stored asset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/status.h"

namespace rasu {

// The decompressed bytes of a complete brotli stream. `size_hint` (the
// expected size, 0 when unknown) only sizes the buffer up front. Fails on a
// corrupt or truncated stream and on bytes after its end.
Result<std::string> BrotliDecompress(const std::uint8_t* data, std::size_t size, std::size_t size_hint = 0);

}  // namespace rasu
