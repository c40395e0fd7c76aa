/*
 * Computes SipHash over bytes that may arrive in pieces. Update packs them into 8-byte words and
 * passes each full word to Compress, while tail_ and tail_len_ carry the remainder to the next
 * call. Splitting the input differently therefore does not change the hash.
 */
#include "common/siphash.h"

namespace rasu {
namespace {

// b must lie between 1 and 63, because shifting a 64-bit value by 64 is undefined.
inline std::uint64_t Rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void Round(std::uint64_t (&v)[4]) {
  v[0] += v[1];
  v[1] = Rotl(v[1], 13);
  v[1] ^= v[0];
  v[0] = Rotl(v[0], 32);
  v[2] += v[3];
  v[3] = Rotl(v[3], 16);
  v[3] ^= v[2];
  v[0] += v[3];
  v[3] = Rotl(v[3], 21);
  v[3] ^= v[0];
  v[2] += v[1];
  v[1] = Rotl(v[1], 17);
  v[1] ^= v[2];
  v[2] = Rotl(v[2], 32);
}

}  // namespace

SipHasher::SipHasher(std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds)
    : v_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
         k1 ^ 0x7465646279746573ULL},
      c_rounds_(c_rounds),
      d_rounds_(d_rounds) {}

void SipHasher::Compress(std::uint64_t m) {
  v_[3] ^= m;
  for (int i = 0; i < c_rounds_; ++i) Round(v_);
  v_[0] ^= m;
}

void SipHasher::Update(std::string_view data) {
  length_ += data.size();
  std::size_t i = 0;
  // Complete a pending partial word first.
  while (tail_len_ != 0 && i < data.size()) {
    tail_ |= std::uint64_t{static_cast<unsigned char>(data[i++])} << (8 * tail_len_);
    if (++tail_len_ == 8) {
      Compress(tail_);
      tail_ = 0;
      tail_len_ = 0;
    }
  }
  for (; i + 8 <= data.size(); i += 8) {
    std::uint64_t m = 0;
    // Reads from the highest byte down so that data[i] ends up lowest, matching the order in which
    // tail_ is filled on any machine.
    for (int j = 7; j >= 0; --j) m = (m << 8) | static_cast<unsigned char>(data[i + j]);
    Compress(m);
  }
  for (; i < data.size(); ++i) {
    tail_ |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * tail_len_);
    ++tail_len_;
  }
}

std::uint64_t SipHasher::Finish() const {
  SipHasher h = *this;
  // The tail holds at most 7 bytes, so the top byte is free for the length modulo 256; a length of
  // 300 is stored as 44.
  std::uint64_t b = (h.length_ << 56) | h.tail_;
  h.Compress(b);
  h.v_[2] ^= 0xff;
  for (int i = 0; i < h.d_rounds_; ++i) Round(h.v_);
  return h.v_[0] ^ h.v_[1] ^ h.v_[2] ^ h.v_[3];
}

std::uint64_t SipHash13(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  SipHasher h(k0, k1, 1, 3);
  h.Update(data);
  return h.Finish();
}

}  // namespace rasu
