// What the document and photo commands share: the documents root, the
// category rule, folder creation, descriptors of verified folders, names
// and the content of an upload.
//
// The documents root is the profile folder joined with "라수"; each folder
// directly below it is a category. A category folder is resolved to its real
// location, checked to lie inside the root's, and then opened without
// following any link (platform/confined.h), so neither ".." nor a symbolic
// link, planted before or swapped in during the call, can carry a listing,
// a write or a deletion outside it. Every file operation goes through the
// file-system seam (platform/fs_seam.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/path_text.h"
#include "common/status.h"
#include "common/utf8.h"
#include "platform/confined.h"
#include "platform/fs_seam.h"

namespace rasu {
class Core;
}

namespace rasu::documents {

inline constexpr char kRootFolderName[] = "라수";
inline constexpr char kNoHome[] = "홈 디렉토리를 찾을 수 없습니다";
inline constexpr char kBadCategory[] = "잘못된 카테고리 이름";
inline constexpr char kOutsideRoot[] = "문서 폴더 밖의 경로는 사용할 수 없습니다";

// ---- Paths and names -------------------------------------------------------

// Path text for an answer, repaired by ValidUtf8.
Json PathText(const std::string& path);

// The documents root, or kNoHome when the profile folder is not known.
Result<std::string> DocumentsRoot(const Core& core);
// The category rule, the same as the page's (tests/fixtures/category-names.json
// holds the cases both sides are tested against): "" names the root; any
// other category is one folder name that holds none of \ / : * ? " < > |
// nor a control character (U+0000 to U+001F, U+007F) and is not made of dots
// and spaces alone ("", ".", "..", "...", " ").
Status CheckCategory(std::string_view category);
// The folder of a category that passed CheckCategory.
std::string CategoryFolder(const std::string& root, std::string_view category);
// True when `name` is empty, "." or ".." after dropping trailing dots and
// spaces.
bool IsDotName(std::string_view name);

// Position of the dot that starts the extension: the last dot, unless it is
// the first character. None when the name has no extension.
std::optional<std::size_t> ExtensionDot(std::string_view name);
// The extension without its dot ("" when there is none).
std::string ExtensionOf(std::string_view name);

// Letters and digits in the Unicode sense (Alphabetic, Nd, Nl, No).
bool IsUnicodeAlphanumeric(char32_t c);

// ---- Folders and descriptors -----------------------------------------------

// Creates a folder and every missing folder above it. An existing folder is
// success; anything else in its place fails with the system's text.
Status CreateDirAll(const std::string& path);

// The real location of the root, creating the root when it is missing.
Result<std::string> MakeRoot(const std::string& root);
// The real location of a category's folder (checked with CheckCategory), the
// root's own for "": kOutsideRoot when, links resolved, it does not lie in
// the root. `root_real` is the root's real location.
Result<std::string> CategoryRealPath(const std::string& root_real, std::string_view category);
// As CategoryRealPath, creating the root and the category folder when they
// are missing.
Result<std::string> MakeCategoryFolder(const std::string& root, std::string_view category);
// Opens a folder by its real location without following any link; the
// system's text on failure.
Result<Fd> OpenFolderNoLinks(const std::string& real_path);

// ---- Content ----------------------------------------------------------------

// The payload of a data URL or bare base64 text: what follows the first ","
// (all of it without one), with Unicode white space trimmed from both ends.
std::string_view Base64Payload(std::string_view text);
// Decodes the payload strictly and enforces the size limit (in whole MiB):
// "파일 크기 초과: {n}MB (최대 {limit}MB)" with n = bytes / MiB rounded down.
Result<std::string> DecodeUpload(std::string_view base64_data, std::uint64_t limit_mib);
// SipHash-1-3 with zero keys over the content's length (8 bytes, little
// endian) followed by the content, as lower-case hex without leading zeros.
std::string ContentHash(std::string_view content);
// Writes all of `data` to `fd` through the seam; the system's text on
// failure.
Status WriteAll(int fd, std::string_view data);
// Writes `data` to a file just created in a folder, flushes it to the disk
// and closes it. On any failure the file is removed again, so no partial
// file stays behind, and the system's text is answered.
Status WriteNewFile(int folder_fd, const std::string& name, Fd file, std::string_view data);

}  // namespace rasu::documents
