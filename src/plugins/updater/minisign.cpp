/*
 * Turns key and signature texts into fixed-size structs and checks a package's bytes against them.
 * A wrapped text goes through DecodeWrappedText first and then one of the two parsers, and
 * VerifyMinisign works on the structs they yield. Both parsers share the line splitter and the
 * exact-length base64 decoder, so a malformed text gives an error and not a half-filled struct.
 * Nothing is kept between calls except the outcome of starting libsodium.
 */
#include "plugins/updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace rasu {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
// Ends in a space, unlike kUntrusted, because the text after it is signed: one space too many or
// too few would break the global signature.
constexpr std::string_view kTrusted = "trusted comment: ";

bool SodiumReady() {
  // sodium_init returns 1 when the library is already running, so only a negative value is a
  // failure. The static keeps the first outcome, failures included.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Views into `text`, which must outlive them. Trailing empty lines are dropped and inner ones
// kept, so "a\r\n\n" gives just "a", while a blank line in the middle still counts against the
// parsers' line totals.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Decodes base64 that must give exactly `size` bytes.
bool DecodeExact(std::string_view b64, unsigned char* out, std::size_t size) {
  // Decoded bytes never outnumber the base64 characters, so this is large enough for input of any
  // length.
  std::vector<unsigned char> buf(b64.size());
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an `end` pointer, libsodium stops at a stray character without failing, so comparing
  // `end` is what rejects trailing text.
  if (sodium_base642bin(buf.data(), buf.size(), b64.data(), b64.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != b64.data() + b64.size() || len != size) {
    return false;
  }
  std::memcpy(out, buf.data(), size);
  return true;
}

}  // namespace

Result<std::string> DecodeWrappedText(std::string_view base64) {
  std::string text(base64.size(), '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  int rc = sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), base64.data(), base64.size(),
                             nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL);
  // The padded variant refuses text whose "=" is left off: "QUI=" decodes here to "AB", while
  // "QUI" needs the second try, which writes from the start of the buffer again.
  if (rc != 0 || end != base64.data() + base64.size()) {
    // Without padding.
    rc = sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), base64.data(), base64.size(),
                           nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    if (rc != 0 || end != base64.data() + base64.size()) return Result<std::string>::Error("base64 텍스트가 올바르지 않습니다");
  }
  text.resize(len);
  return text;
}

Result<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text) {
  using R = Result<MinisignPublicKey>;
  auto lines = Lines(text);
  if (!lines.empty() && lines[0].rfind(kUntrusted, 0) == 0) lines.erase(lines.begin());
  if (lines.size() != 1) return R::Error("업데이트 공개 키 형식이 올바르지 않습니다");
  // 2 algorithm bytes, 8 of key id and 32 of key, hence the offsets 2 and 10 below.
  unsigned char raw[42];
  if (!DecodeExact(lines[0], raw, sizeof raw) || raw[0] != 'E' || raw[1] != 'd') {
    return R::Error("업데이트 공개 키 형식이 올바르지 않습니다");
  }
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw + 2, 8);
  std::memcpy(key.key.data(), raw + 10, 32);
  return key;
}

Result<MinisignSignature> ParseMinisignSignature(std::string_view text) {
  using R = Result<MinisignSignature>;
  auto lines = Lines(text);
  if (lines.size() != 4 || lines[0].rfind(kUntrusted, 0) != 0 || lines[2].rfind(kTrusted, 0) != 0) {
    return R::Error("업데이트 서명 형식이 올바르지 않습니다");
  }
  unsigned char raw[74];
  if (!DecodeExact(lines[1], raw, sizeof raw) || raw[0] != 'E' || (raw[1] != 'd' && raw[1] != 'D')) {
    return R::Error("업데이트 서명 형식이 올바르지 않습니다");
  }
  MinisignSignature sig;
  sig.prehashed = raw[1] == 'D';
  std::memcpy(sig.key_id.data(), raw + 2, 8);
  std::memcpy(sig.signature.data(), raw + 10, 64);
  // Kept byte for byte after the prefix, since VerifyMinisign rebuilds the signed message from it.
  // An empty comment is accepted.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  if (!DecodeExact(lines[3], sig.global_signature.data(), sig.global_signature.size())) {
    return R::Error("업데이트 서명 형식이 올바르지 않습니다");
  }
  return sig;
}

std::string KeyIdText(const std::array<unsigned char, 8>& key_id) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 7; i >= 0; --i) {
    out += kHex[key_id[i] >> 4];
    out += kHex[key_id[i] & 15];
  }
  return out;
}

Status VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& sig, std::string_view data) {
  if (!SodiumReady()) return Status::Error("서명 검사 라이브러리를 초기화하지 못했습니다");
  // Compared first so that a package signed with another key gets an error naming both ids, not a
  // plain mismatch.
  if (sig.key_id != key.key_id) {
    return Status::Error("업데이트 서명의 키(" + KeyIdText(sig.key_id) + ")가 설정된 키(" + KeyIdText(key.key_id) +
                         ")와 다릅니다");
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  int rc;
  if (sig.prehashed) {
    // The full 64 bytes are hashed and signed; a shorter digest would be a different BLAKE2b
    // result and never verify.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes, data.size(), nullptr, 0);
    rc = crypto_sign_verify_detached(sig.signature.data(), digest, sizeof digest, key.key.data());
  } else {
    rc = crypto_sign_verify_detached(sig.signature.data(), bytes, data.size(), key.key.data());
  }
  if (rc != 0) return Status::Error("업데이트 파일의 서명이 맞지 않습니다");
  // For a 10-byte comment the message is 64 + 10 = 74 bytes, with no separator between the parts.
  std::string global(reinterpret_cast<const char*>(sig.signature.data()), sig.signature.size());
  global += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                  global.size(), key.key.data()) != 0) {
    return Status::Error("업데이트 서명의 신뢰 설명이 맞지 않습니다");
  }
  return Status::Ok();
}

}  // namespace rasu
