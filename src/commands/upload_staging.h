// Staged uploads: a large file reaches the native side in pieces instead of
// as one base64 text, so the page never encodes, hashes or sends 100 MB in
// one go. Each piece names its place in the file; pieces may arrive in any
// order and side by side (the page keeps a few in flight), each written at
// its place in a staging file in the "uploads" folder of the configuration
// folder. A piece that overlaps another or lies outside the file is
// refused. When the last byte is in, the file is read back once for its
// two hashes (the integrity SHA-256 the page records, and the content hash
// save_document answers). save_document then takes the complete staging
// file by its id and stores it under the same name rules and numbering as
// an upload sent whole.
//
// Uploads live in this process only: the registry of open uploads is
// process-wide, and staging files left by an earlier run (or an abandoned
// upload) are removed when a new upload starts while none is open, or
// when they have been idle for kIdleLimit.
//
// Pieces come from the app's own page through its scheme (see
// host_gtk/upload_route.h); nothing here knows the transport.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/documents_store.h"
#include "common/json.h"
#include "common/status.h"

namespace rasu::staging {

inline constexpr std::uint64_t kMiB = 1024 * 1024;
// The largest upload, the same limit as an upload sent whole.
inline constexpr std::uint64_t kLimitMiB = 100;
// The largest single piece.
inline constexpr std::uint64_t kPieceLimit = 16 * kMiB;
// An upload without a new piece for this long is dropped.
inline constexpr std::chrono::minutes kIdleLimit{30};
// The folder below the configuration folder that holds staging files.
inline constexpr char kFolderName[] = "uploads";

inline constexpr char kBadUploadId[] = "업로드 식별자가 올바르지 않습니다";
inline constexpr char kUnknownUpload[] = "업로드한 파일을 찾을 수 없습니다. 다시 등록해 주세요.";
inline constexpr char kOutOfOrder[] = "업로드 조각이 파일에 맞지 않습니다";
inline constexpr char kIncomplete[] = "업로드가 끝나지 않았습니다";
inline constexpr char kPieceTooLarge[] = "업로드 조각이 너무 큽니다";
inline constexpr char kNoConfig[] = "설정 폴더를 찾을 수 없습니다";

// "파일 크기 초과: {n}MB (최대 100MB)" with n = size / MiB rounded down, the
// text save_document answers for content over the limit.
std::string OversizeMessage(std::uint64_t size);

// An upload id is 32 lower-case hexadecimal digits (the page picks it at
// random); nothing else can name a staging file.
bool IsUploadId(std::string_view id);

// Writes `bytes` at `offset` of upload `id`, a file of `total` bytes. The
// piece at offset 0 starts the upload and must come first (refused when
// `total` is over the limit or the id is in use); the others may come in
// any order. Answers {"received": bytes in so far}, and once all bytes are
// in {"received": total, "sha256": 64 hex digits}.
Result<Json> AppendPiece(const std::string& config_dir, std::string_view id, std::uint64_t offset,
                         std::uint64_t total, std::string_view bytes);

// A complete upload, handed over: the staging folder, the file's name in
// it, its size and content hash. The registry forgets it; the caller moves
// or removes the file.
struct StagedFile {
  Fd folder;
  Fd file;
  std::string name;
  std::uint64_t size = 0;
  std::string content_hash;
};
Result<StagedFile> TakeUpload(std::string_view id);

// Drops upload `id` and its staging file; unknown ids are ignored.
void DiscardUpload(std::string_view id);

// Number of open uploads (tests).
std::size_t OpenUploads();

}  // namespace rasu::staging
