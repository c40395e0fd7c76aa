/*
 * Runs stored bytes through the brotli decoder, either into one growing string or piece by piece
 * into a sink. Both functions hand over the whole input at once, so a decoder asking for more
 * input means the stream was cut short, and input left over after success is an error as well. The
 * decoder state belongs to the one call and is freed on every return path.
 */
#include "assets/brotli_decode.h"

#include <brotli/decode.h>

#include <memory>

namespace rasu {

Result<std::string> BrotliDecompress(const std::uint8_t* data, std::size_t size, std::size_t size_hint) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return Result<std::string>::Error("brotli: out of memory");

  std::string out;
  // Without a hint the first guess is four times the input, or 4096 bytes for input under 1024;
  // 2000 bytes start with 8000. It must not be zero, or doubling could not grow it.
  out.resize(size_hint > 0 ? size_hint : (size < 1024 ? 4096 : size * 4));
  std::size_t written = 0;
  std::size_t avail_in = size;
  const std::uint8_t* next_in = data;
  for (;;) {
    if (written == out.size()) out.resize(out.size() * 2);
    std::size_t avail_out = out.size() - written;
    // Recomputed every round, since the resize may have moved the buffer.
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + written;
    BrotliDecoderResult r =
        BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    written = out.size() - avail_out;
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      if (avail_in != 0) return Result<std::string>::Error("brotli: data after the end of the stream");
      out.resize(written);
      return out;
    }
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return Result<std::string>::Error("brotli: truncated stream");
    return Result<std::string>::Error(std::string("brotli: ") +
                                      BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
  }
}

Status BrotliDecompressTo(const std::uint8_t* data, std::size_t size,
                          const std::function<Status(std::string_view)>& sink) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return Status::Error("brotli: out of memory");
  std::string buffer(256 * 1024, '\0');
  std::size_t avail_in = size;
  const std::uint8_t* next_in = data;
  for (;;) {
    std::size_t avail_out = buffer.size();
    auto* next_out = reinterpret_cast<std::uint8_t*>(buffer.data());
    BrotliDecoderResult r =
        BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    std::size_t produced = buffer.size() - avail_out;
    // Pieces go out before the stream's end is checked, so a sink may already hold data when an
    // error comes back. The next round reuses the buffer, so the sink must not keep the view.
    if (produced > 0) {
      Status taken = sink(std::string_view(buffer.data(), produced));
      if (!taken.ok()) return taken;
    }
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      if (avail_in != 0) return Status::Error("brotli: data after the end of the stream");
      return Status::Ok();
    }
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return Status::Error("brotli: truncated stream");
    return Status::Error(std::string("brotli: ") + BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
  }
}

}  // namespace rasu
