// Brotli decompression of one stored asset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace rasu {

// The decompressed bytes of a complete brotli stream. `size_hint` (the
// expected size, 0 when unknown) only sizes the buffer up front. Fails on a
// corrupt or truncated stream and on bytes after its end.
Result<std::string> BrotliDecompress(const std::uint8_t* data, std::size_t size, std::size_t size_hint = 0);

// The same, handing the decompressed bytes to `sink` in pieces of at most
// 256 KiB instead of holding them all (for large files written out as they
// come). Stops at the first piece `sink` fails.
Status BrotliDecompressTo(const std::uint8_t* data, std::size_t size,
                          const std::function<Status(std::string_view)>& sink);

}  // namespace rasu
