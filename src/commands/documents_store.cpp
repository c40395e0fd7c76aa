/*
 * Turns a category name into a folder below the documents root, and uploaded text into a file
 * inside it. Paths start as plain joins below the home folder, are then resolved to their real
 * location and checked against the resolved root, and only that resolved form is opened. Content
 * passes through trimming, strict decoding and the size limit before it is hashed and written. No
 * state is kept between calls. Callers run CheckCategory first, because the functions that resolve
 * or create a category folder do not call it.
 */
#include "commands/documents_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "common/base64.h"
#include "common/siphash.h"
#include "core/core.h"
#include "platform/os_error.h"

namespace rasu::documents {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

bool IsUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
         c == 0x3000;
}

// Start of the last UTF-8 character of a non-empty text.
std::size_t LastCharStart(std::string_view s) {
  // Text must not be empty, or the subtraction wraps. Three steps back suffice since a UTF-8
  // character has at most four bytes: for "a" plus U+3000 (E3 80 80), i goes 3, 2, 1.
  std::size_t i = s.size() - 1;
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80; ++k) --i;
  return i;
}

std::string ParentOf(const std::string& path) {
  // Trailing slashes are ignored: "/a/b/" gives "/a". "a" gives "" and "/" gives itself, the two
  // results that end the recursion in CreateDirAll.
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ---- Paths and names -------------------------------------------------------

Json PathText(const std::string& path) { return Json(ValidUtf8(path)); }

Result<std::string> DocumentsRoot(const Core& core) {
  const std::string& home = core.env().home;
  if (home.empty()) return Result<std::string>::Error(kNoHome);
  return JoinPath(home, kRootFolderName);
}

bool IsDotName(std::string_view name) {
  // What is left after dropping trailing dots and spaces ends in another
  // character, so it can only be empty, never "." or "..", when it names
  // nothing.
  return name.find_first_not_of(". ") == std::string_view::npos;
}

Status CheckCategory(std::string_view category) {
  // Must precede the IsDotName test, which is also true for an empty name; here empty means the
  // root itself.
  if (category.empty()) return Status::Ok();
  for (char c : category) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
    // Korean names would fail the control character test.
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
      return Status::Error(kBadCategory);
    }
  }
  if (IsDotName(category)) return Status::Error(kBadCategory);
  return Status::Ok();
}

// The unresolved path, used in answers to the page; folders are opened by their resolved path
// instead.
std::string CategoryFolder(const std::string& root, std::string_view category) {
  return category.empty() ? root : JoinPath(root, category);
}

std::optional<std::size_t> ExtensionDot(std::string_view name) {
  std::size_t dot = name.rfind('.');
  // A leading dot starts no extension: ".env" has none, while "a.tar.gz" splits at the last dot.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return dot;
}

std::string ExtensionOf(std::string_view name) {
  auto dot = ExtensionDot(name);
  return dot ? std::string(name.substr(*dot + 1)) : std::string();
}

// ---- Folders and descriptors -----------------------------------------------

Status CreateDirAll(const std::string& path) {
  if (path.empty()) return Status::Ok();
  if (Ops().MkdirAt(AT_FDCWD, path.c_str(), 0777) == 0) return Status::Ok();
  // Saved at once, because the stat in IsDirectory can overwrite errno.
  int err = errno;
  if (err != ENOENT) {
    if (IsDirectory(path)) return Status::Ok();
    return Status::Error(OsErrorText(err));
  }
  std::string parent = ParentOf(path);
  if (parent.empty() || parent == path) return Status::Error(OsErrorText(err));
  Status up = CreateDirAll(parent);
  if (!up.ok()) return up;
  if (Ops().MkdirAt(AT_FDCWD, path.c_str(), 0777) == 0) return Status::Ok();
  err = errno;
  // Someone else may have created the folder since the first attempt, which counts as success.
  if (IsDirectory(path)) return Status::Ok();
  return Status::Error(OsErrorText(err));
}

Result<std::string> MakeRoot(const std::string& root) {
  if (Status s = CreateDirAll(root); !s.ok()) return Result<std::string>::Error(s.message());
  return CanonicalPath(root);
}

Result<std::string> CategoryRealPath(const std::string& root_real, std::string_view category) {
  if (category.empty()) return root_real;
  return CanonicalInside(JoinPath(root_real, category), root_real, kOutsideRoot);
}

Result<std::string> MakeCategoryFolder(const std::string& root, std::string_view category) {
  auto root_real = MakeRoot(root);
  if (!root_real.ok() || category.empty()) return root_real;
  return EnsureFolderInside(JoinPath(root_real.value(), category), root_real.value(), kOutsideRoot);
}

Result<Fd> OpenFolderNoLinks(const std::string& real_path) {
  Fd fd = OpenNoLinks(real_path, O_RDONLY | O_DIRECTORY);
  if (!fd.ok()) return Result<Fd>::Error(LastOsError());
  return fd;
}

// ---- Content ----------------------------------------------------------------

std::string_view Base64Payload(std::string_view text) {
  // A data URL keeps only what follows its first comma; base64 has no comma, so bare text stays
  // whole.
  std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  while (!text.empty()) {
    Utf8Char c = DecodeUtf8At(text, 0);
    if (!c.valid || !IsUnicodeWhiteSpace(c.code)) break;
    text.remove_prefix(c.length);
  }
  while (!text.empty()) {
    std::size_t start = LastCharStart(text);
    Utf8Char c = DecodeUtf8At(text, start);
    // The decoded character must end exactly at the end of the text, otherwise remove_suffix would
    // cut the wrong bytes.
    if (!c.valid || start + c.length != text.size() || !IsUnicodeWhiteSpace(c.code)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

Result<std::string> DecodeUpload(std::string_view base64_data, std::uint64_t limit_mib) {
  auto decoded = DecodeBase64Strict(Base64Payload(base64_data));
  if (!decoded.ok()) return decoded;
  std::uint64_t size = decoded.value().size();
  // The limit itself is allowed: with 100, 104857600 bytes pass and one more is refused.
  if (size > limit_mib * kMiB) {
    return Result<std::string>::Error("파일 크기 초과: " + std::to_string(size / kMiB) + "MB (최대 " +
                                      std::to_string(limit_mib) + "MB)");
  }
  return decoded;
}

std::string ContentHash(std::string_view content) {
  std::uint64_t n = content.size();
  char prefix[8];
  // The length goes in first, lowest byte first: 258 becomes 02 01 and six zeros. FileContentHash
  // and CopyHashing build the same prefix, so change all three together or equal files hash
  // differently.
  for (int i = 0; i < 8; ++i) prefix[i] = static_cast<char>(n >> (8 * i));
  SipHasher h(0, 0, 1, 3);
  h.Update(std::string_view(prefix, 8));
  h.Update(content);
  char hex[17];
  // Not zero-padded, so the text can be shorter than 16 digits.
  std::snprintf(hex, sizeof hex, "%" PRIx64, h.Finish());
  return hex;
}

Status WriteAll(int fd, std::string_view data) {
  if (WriteFully(fd, data.data(), data.size()) != 0) return Status::Error(LastOsError());
  return Status::Ok();
}

// Takes ownership of the descriptor. The name must be the one this file was created under in
// folder_fd, since a failure unlinks it.
Status WriteNewFile(int folder_fd, const std::string& name, Fd file, std::string_view data) {
  Status s = WriteAll(file.get(), data);
  if (s.ok() && Ops().Fsync(file.get()) != 0) s = Status::Error(LastOsError());
  // Closing can still report a write error, so its result decides success too.
  if (s.ok() && file.Close() != 0) s = Status::Error(LastOsError());
  if (!s.ok()) {
    (void)file.Close();
    Ops().UnlinkAt(folder_fd, name.c_str(), 0);
    return s;
  }
  (void)Ops().Fsync(folder_fd);  // the new name too (best effort)
  return s;
}

}  // namespace rasu::documents
