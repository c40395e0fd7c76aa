// What the document and photo commands share: the documents root, the
// category rule, folder creation, descriptors of verified folders, names
// and the content of an upload.
//
// The documents root is the profile folder joined with "라수"; each folder
// directly below it is a category. Files are created and removed through the
// descriptor of a folder whose real location has been checked to lie inside
// the root, so neither ".." nor a symbolic link can carry a write or a
// deletion outside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/status.h"
#include "platform/path_parts.h"

namespace rasu {
class Core;
}

namespace rasu::documents {

inline constexpr char kRootFolderName[] = "라수";
inline constexpr char kNoHome[] = "홈 디렉토리를 찾을 수 없습니다";
inline constexpr char kBadCategory[] = "잘못된 카테고리 이름";
inline constexpr char kOutsideRoot[] = "문서 폴더 밖의 경로는 사용할 수 없습니다";

// ---- Paths and names -------------------------------------------------------

// Path text for an answer: invalid UTF-8 becomes U+FFFD.
Json PathText(const std::string& path);

// The documents root, or kNoHome when the profile folder is not known.
Result<std::string> DocumentsRoot(const Core& core);
// The category rule: "" names the root; anything else must be one folder
// name without "/", "\", ":" or NUL that is not empty, "." or ".." once its
// trailing dots and spaces are dropped.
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

// Decodes one UTF-8 character at `i`. An invalid sequence yields valid =
// false and the length of its maximal invalid part (at least 1).
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};
Utf8Char DecodeUtf8At(std::string_view s, std::size_t i);
// Letters and digits in the Unicode sense (Alphabetic, Nd, Nl, No).
bool IsUnicodeAlphanumeric(char32_t c);

// ---- Folders and descriptors -----------------------------------------------

// Creates a folder and every missing folder above it. An existing folder is
// success; anything else in its place fails with the system's text.
Status CreateDirAll(const std::string& path);

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Where an open descriptor really is (every link resolved).
Result<std::string> RealPathOf(int fd);
// True when `path` is `folder` itself (if allowed) or lies below it.
bool IsInside(const std::string& path, const std::string& folder, bool allow_same);

// Opens the category folder of an existing store for writing into it and
// checks that, links resolved, it is the root or lies directly or deeper
// below it (a category folder may itself be a link within the store).
Result<Fd> OpenVerifiedCategory(const std::string& root, std::string_view category);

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
// Writes all of `data` to `fd`; the system's text on failure.
Status WriteAll(int fd, std::string_view data);

}  // namespace rasu::documents
