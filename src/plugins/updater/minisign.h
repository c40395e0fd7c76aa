// Minisign signatures over update packages, checked with libsodium.
//
// Formats (text, lines separated by "\n", an optional "\r" before it):
//   public key  "untrusted comment: …" line, then base64 of
//               "Ed" | key id (8 bytes) | Ed25519 public key (32 bytes);
//               the comment line may be left out.
//   signature   "untrusted comment: …" line; base64 of
//               algorithm (2 bytes) | key id (8) | Ed25519 signature (64);
//               "trusted comment: {text}" line; base64 of the global
//               signature (64 bytes).
// Algorithm "Ed" (legacy) signs the bytes themselves, "ED" (pre-hashed)
// signs their BLAKE2b-512 digest. The global signature signs the 64
// signature bytes followed by the trusted comment's text, so the comment
// cannot be swapped. The key id of the signature must equal the key's.
//
// The update offer and the plugin's settings carry both texts base64-encoded
// once more (one line each); DecodeWrappedText undoes that.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/status.h"

namespace rasu {

struct MinisignPublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;
  std::array<unsigned char, 64> global_signature{};
};

// Standard base64 (padding optional) to the text it holds.
Result<std::string> DecodeWrappedText(std::string_view base64);

Result<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text);
Result<MinisignSignature> ParseMinisignSignature(std::string_view text);

// The key id as minisign prints it: 16 upper-case hex digits, last byte first.
std::string KeyIdText(const std::array<unsigned char, 8>& key_id);

// Ok only when the key ids match, the signature verifies over exactly
// `data` and the global signature verifies over the trusted comment.
Status VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& sig, std::string_view data);

}  // namespace rasu
