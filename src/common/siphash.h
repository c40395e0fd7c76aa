// SipHash with a chosen number of compression (c) and finalisation (d)
// rounds; SipHash-1-3 is c = 1, d = 3, SipHash-2-4 is c = 2, d = 4. Fed
// incrementally, so large contents need not be copied to add a prefix.
#pragma once

#include <cstdint>
#include <string_view>

namespace rasu {

class SipHasher {
 public:
  SipHasher(std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds);
  void Update(std::string_view data);
  // The hash of everything fed so far; the hasher is left unchanged.
  std::uint64_t Finish() const;

 private:
  void Compress(std::uint64_t m);
  std::uint64_t v_[4];
  std::uint64_t tail_ = 0;  // pending bytes, little-endian
  unsigned tail_len_ = 0;
  std::uint64_t length_ = 0;
  int c_rounds_, d_rounds_;
};

std::uint64_t SipHash13(std::uint64_t k0, std::uint64_t k1, std::string_view data);

}  // namespace rasu
