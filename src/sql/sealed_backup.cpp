/*
 * Encrypts a database file into a backup and decrypts it again, moving at most one chunk at a time
 * between two descriptors. Both directions derive the key from the password and the header's salt,
 * then run one cipher context over the chunks in file order. Seal reads from the descriptor's
 * current offset and appends the tag after the last chunk. Open reads by absolute offset, fetches
 * the tag before the ciphertext and checks it last, so its output counts only after a kOpened
 * answer.
 */
#include "sql/sealed_backup.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/fs_seam.h"
#include "platform/os_error.h"

namespace rasu::sealed_backup {
namespace {

// Bytes per read and cipher call: two buffers of this size are all the
// memory a file of any size needs.
constexpr std::size_t kChunk = 1 << 20;

// Lets the early error returns in Seal and Open free the context without a cleanup step of their
// own.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The derived key, wiped when it goes out of scope.
struct Key {
  unsigned char bytes[32];
  Key() = default;
  // Not copyable, so the key bytes stay in one place.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // OPENSSL_cleanse rather than memset: a compiler may drop a plain write to memory that is about
  // to die.
  ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// The round count makes this slow on purpose, which is why both callers report Step::kKey before
// calling it. False means the library failed; a wrong password still derives a key and shows up
// only at the tag.
bool Derive(std::string_view password, const unsigned char* salt, Key& key) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(kSaltBytes),
                           kRounds, EVP_sha256(), sizeof key.bytes, key.bytes) == 1;
}

// Reads up to `size` bytes at `offset` (or at the current offset when
// offset < 0), resuming after short reads and EINTR. The count read (less
// only at the end of the file), or -1 with errno.
ssize_t ReadUpTo(int fd, unsigned char* buf, std::size_t size, off_t offset) {
  std::size_t got = 0;
  // A read may return less than asked. With size 10 and a first read of 4, the next one asks for 6
  // bytes at offset + 4.
  while (got < size) {
    ssize_t n = offset < 0 ? ::read(fd, buf + got, size - got)
                           : ::pread(fd, buf + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// A wiping buffer for plain bytes.
struct Buffer {
  std::vector<unsigned char> bytes;
  // Sized once and not grown afterwards: a reallocation would leave an unwiped copy behind.
  explicit Buffer(std::size_t n) : bytes(n) {}
  ~Buffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
  unsigned char* data() { return bytes.data(); }
};

constexpr char kCipherFailed[] = "암호화 라이브러리 오류";
constexpr char kShortRead[] = "백업 사본을 끝까지 읽지 못했습니다";

}  // namespace

Status Seal(int in, std::uint64_t size, int out, std::string_view password, const Progress& progress,
            const FixedRandom* fixed) {
  unsigned char header[kHeaderBytes];
  std::memcpy(header, kMagic, kMagicBytes);
  // Salt and nonce point into the header, at offsets 8 and 24, so filling them fills the header.
  // They are adjacent, so one RAND_bytes call of 28 bytes covers both.
  unsigned char* salt = header + kMagicBytes;
  unsigned char* nonce = salt + kSaltBytes;
  if (fixed != nullptr) {
    std::memcpy(salt, fixed->salt.data(), kSaltBytes);
    std::memcpy(nonce, fixed->nonce.data(), kNonceBytes);
  } else if (RAND_bytes(salt, kSaltBytes + kNonceBytes) != 1) {
    return Status::Error(kCipherFailed);
  }

  if (progress) progress(Step::kKey, 0, size);
  Key key;
  if (!Derive(password, salt, key)) return Status::Error(kCipherFailed);
  Ctx ctx(EVP_CIPHER_CTX_new());
  // The order matters: the cipher is chosen first, then the nonce length, and only then are key
  // and nonce handed in.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) != 1) {
    return Status::Error(kCipherFailed);
  }
  // The header goes out unencrypted because Open needs the salt before it can derive the key.
  if (WriteFully(out, header, sizeof header) != 0) return Status::Error(LastOsError());

  Buffer plain(kChunk);
  std::vector<unsigned char> sealed(kChunk + 16);
  std::uint64_t done = 0;
  if (progress) progress(Step::kCipher, 0, size);
  while (done < size) {
    // A size of 2.5 MiB gives chunks of 1, 1 and 0.5 MiB. A size of 0 skips the loop and leaves 52
    // bytes, header and tag.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - done));
    ssize_t n = ReadUpTo(in, plain.data(), want, -1);
    if (n < 0) return Status::Error(LastOsError());
    if (static_cast<std::size_t>(n) != want) return Status::Error(kShortRead);
    int len = 0;
    if (EVP_EncryptUpdate(ctx.get(), sealed.data(), &len, plain.data(), static_cast<int>(n)) != 1) {
      return Status::Error(kCipherFailed);
    }
    if (WriteFully(out, sealed.data(), static_cast<std::size_t>(len)) != 0) return Status::Error(LastOsError());
    done += static_cast<std::uint64_t>(n);
    if (progress) progress(Step::kCipher, done, size);
  }
  int len = 0;
  unsigned char tag[kTagBytes];
  if (EVP_EncryptFinal_ex(ctx.get(), sealed.data(), &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1) {
    return Status::Error(kCipherFailed);
  }
  // GCM is a stream mode: the final call writes nothing.
  if (len > 0 && WriteFully(out, sealed.data(), static_cast<std::size_t>(len)) != 0) {
    return Status::Error(LastOsError());
  }
  if (WriteFully(out, tag, sizeof tag) != 0) return Status::Error(LastOsError());
  return Status::Ok();
}

OpenOutcome Open(int in, std::uint64_t size, int out, std::string_view password, const Progress& progress) {
  const auto failed = [](std::string text) { return OpenOutcome{Opened::kFailed, std::move(text)}; };
  const OpenOutcome damaged{Opened::kDamaged, {}};
  // Also keeps the unsigned subtraction for `total` from wrapping. Exactly 52 bytes is a valid
  // sealed empty file, with total 0.
  if (size < kHeaderBytes + kTagBytes) return damaged;
  unsigned char header[kHeaderBytes];
  ssize_t got = ReadUpTo(in, header, sizeof header, 0);
  if (got < 0) return failed(LastOsError());
  if (static_cast<std::size_t>(got) != sizeof header || std::memcmp(header, kMagic, kMagicBytes) != 0) return damaged;
  const unsigned char* salt = header + kMagicBytes;
  const unsigned char* nonce = salt + kSaltBytes;
  const std::uint64_t total = size - kHeaderBytes - kTagBytes;

  unsigned char tag[kTagBytes];
  got = ReadUpTo(in, tag, sizeof tag, static_cast<off_t>(kHeaderBytes + total));
  if (got < 0) return failed(LastOsError());
  if (static_cast<std::size_t>(got) != sizeof tag) return damaged;

  if (progress) progress(Step::kKey, 0, total);
  Key key;
  if (!Derive(password, salt, key)) return failed(kCipherFailed);
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) != 1) {
    return failed(kCipherFailed);
  }

  std::vector<unsigned char> sealed(kChunk);
  Buffer plain(kChunk + 16);
  std::uint64_t done = 0;
  if (progress) progress(Step::kCipher, 0, total);
  while (done < total) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, total - done));
    ssize_t n = ReadUpTo(in, sealed.data(), want, static_cast<off_t>(kHeaderBytes + done));
    if (n < 0) return failed(LastOsError());
    if (static_cast<std::size_t>(n) != want) return damaged;  // the file shrank while it was read
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), plain.data(), &len, sealed.data(), static_cast<int>(n)) != 1) {
      return failed(kCipherFailed);
    }
    if (WriteFully(out, plain.data(), static_cast<std::size_t>(len)) != 0) return failed(LastOsError());
    done += static_cast<std::uint64_t>(n);
    if (progress) progress(Step::kCipher, done, total);
  }
  int len = 0;
  // The expected tag must be set before the final call, which compares it with the one computed
  // over the chunks. By then all the plain bytes are already in `out`.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1) return failed(kCipherFailed);
  if (EVP_DecryptFinal_ex(ctx.get(), plain.data(), &len) != 1) return damaged;
  if (len > 0 && WriteFully(out, plain.data(), static_cast<std::size_t>(len)) != 0) return failed(LastOsError());
  return OpenOutcome{Opened::kOpened, {}};
}

}  // namespace rasu::sealed_backup
