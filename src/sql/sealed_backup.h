// The encrypted backup file (".rasubak"), sealed and opened as a stream from
// one file descriptor to another, so that no process ever holds the whole
// database in memory. The format, byte for byte:
//
//   offset 0   8 bytes   "RASUBAK1"
//   offset 8   16 bytes  salt, fresh for every file
//   offset 24  12 bytes  AES-GCM nonce, fresh for every file
//   offset 36  n bytes   AES-256-GCM ciphertext of the n-byte database file
//   then       16 bytes  the GCM tag; no additional data
//
// The key is PBKDF2-HMAC-SHA-256 over the password's bytes (UTF-8, as the
// page sends them), the salt and 600,000 rounds, 32 bytes. Everything is
// OpenSSL's libcrypto (PKCS5_PBKDF2_HMAC, EVP AES-256-GCM, RAND_bytes); an
// independent implementation (Python's hashlib with an AES-GCM library)
// reads and writes the same files. The key and the derived material are
// wiped (OPENSSL_cleanse) before the functions return; the password is the
// caller's to wipe.
//
// Opening writes plain bytes to `out` before the tag can be checked (GCM
// checks it at the end): the caller writes into a temporary file and uses it
// only when Open answered kOpened, removing it otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace rasu::sealed_backup {

inline constexpr char kMagic[] = "RASUBAK1";
inline constexpr std::size_t kMagicBytes = 8;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kHeaderBytes = kMagicBytes + kSaltBytes + kNonceBytes;
inline constexpr int kRounds = 600000;

// The steps a caller may show: the key derivation (no counts), then the
// cipher over `total` plain bytes, `done` so far.
enum class Step { kKey, kCipher };
using Progress = std::function<void(Step step, std::uint64_t done, std::uint64_t total)>;

// Salt and nonce chosen by the caller: known-answer tests only.
struct FixedRandom {
  std::array<unsigned char, kSaltBytes> salt;
  std::array<unsigned char, kNonceBytes> nonce;
};

// Reads `size` bytes from `in` (from its current offset) and writes the whole
// sealed file to `out` (through the file-system seam). Fails with the OS
// error text of a failed read or write, or when `in` ends early.
Status Seal(int in, std::uint64_t size, int out, std::string_view password, const Progress& progress,
            const FixedRandom* fixed = nullptr);

enum class Opened {
  kOpened,   // the tag matched: `out` holds the plain bytes
  kDamaged,  // wrong password, a changed byte, a cut file, not this format
  kFailed,   // a read or write failed (`error` says which)
};
struct OpenOutcome {
  Opened kind;
  std::string error;
};

// Reads a sealed file of `size` bytes from `in` (from offset 0) and writes
// the plain bytes to `out`. A wrong password and a damaged file cannot be
// told apart; both answer kDamaged.
OpenOutcome Open(int in, std::uint64_t size, int out, std::string_view password, const Progress& progress);

}  // namespace rasu::sealed_backup
