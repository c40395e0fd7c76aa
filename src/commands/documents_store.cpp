#include "commands/documents_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "commands/base64_strict.h"
#include "commands/siphash.h"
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
  std::size_t i = s.size() - 1;
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80; ++k) --i;
  return i;
}

std::string ParentOf(const std::string& path) {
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

Utf8Char DecodeUtf8At(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  char32_t code;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    need = 2;
    code = b0 & 0x1f;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    need = 3;
    code = b0 & 0x0f;
    if (b0 == 0xe0) lo = 0xa0;
    if (b0 == 0xed) hi = 0x9f;  // no surrogates
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    need = 4;
    code = b0 & 0x07;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;
  } else {
    return {};
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (i + k >= s.size()) return {0, k, false};
    unsigned char b = byte(i + k);
    bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xbf);
    if (!ok) return {0, k, false};
    code = (code << 6) | (b & 0x3f);
  }
  return {code, need, true};
}

Json PathText(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    Utf8Char c = DecodeUtf8At(path, i);
    if (c.valid) {
      out.append(path, i, c.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += c.length;
  }
  return Json(std::move(out));
}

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
  if (category.empty()) return Status::Ok();
  if (category.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos || IsDotName(category)) {
    return Status::Error(kBadCategory);
  }
  return Status::Ok();
}

std::string CategoryFolder(const std::string& root, std::string_view category) {
  return category.empty() ? root : JoinPath(root, category);
}

std::optional<std::size_t> ExtensionDot(std::string_view name) {
  std::size_t dot = name.rfind('.');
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
  if (::mkdir(path.c_str(), 0777) == 0) return Status::Ok();
  int err = errno;
  if (err != ENOENT) {
    if (IsDirectory(path)) return Status::Ok();
    return Status::Error(OsErrorText(err));
  }
  std::string parent = ParentOf(path);
  if (parent.empty() || parent == path) return Status::Error(OsErrorText(err));
  Status up = CreateDirAll(parent);
  if (!up.ok()) return up;
  if (::mkdir(path.c_str(), 0777) == 0) return Status::Ok();
  err = errno;
  if (IsDirectory(path)) return Status::Ok();
  return Status::Error(OsErrorText(err));
}

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::string> RealPathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string buf(4096, '\0');
  ssize_t n = ::readlink(link, buf.data(), buf.size());
  if (n < 0) return Result<std::string>::Error(LastOsError());
  if (static_cast<std::size_t>(n) >= buf.size()) return Result<std::string>::Error(OsErrorText(ENAMETOOLONG));
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

bool IsInside(const std::string& path, const std::string& folder, bool allow_same) {
  if (path == folder) return allow_same;
  if (folder == "/") return path.size() > 1 && path.front() == '/';
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

Result<Fd> OpenVerifiedCategory(const std::string& root, std::string_view category) {
  using R = Result<Fd>;
  Fd root_fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root_fd.get() < 0) return R::Error(LastOsError());
  if (category.empty()) return root_fd;
  auto real_root = RealPathOf(root_fd.get());
  if (!real_root.ok()) return R::Error(real_root.error());
  Fd folder(::openat(root_fd.get(), std::string(category).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return R::Error(LastOsError());
  auto real_folder = RealPathOf(folder.get());
  if (!real_folder.ok()) return R::Error(real_folder.error());
  if (!IsInside(real_folder.value(), real_root.value(), true)) return R::Error(kOutsideRoot);
  return folder;
}

// ---- Content ----------------------------------------------------------------

std::string_view Base64Payload(std::string_view text) {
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
    if (!c.valid || start + c.length != text.size() || !IsUnicodeWhiteSpace(c.code)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

Result<std::string> DecodeUpload(std::string_view base64_data, std::uint64_t limit_mib) {
  auto decoded = DecodeBase64Strict(Base64Payload(base64_data));
  if (!decoded.ok()) return decoded;
  std::uint64_t size = decoded.value().size();
  if (size > limit_mib * kMiB) {
    return Result<std::string>::Error("파일 크기 초과: " + std::to_string(size / kMiB) + "MB (최대 " +
                                      std::to_string(limit_mib) + "MB)");
  }
  return decoded;
}

std::string ContentHash(std::string_view content) {
  std::uint64_t n = content.size();
  char prefix[8];
  for (int i = 0; i < 8; ++i) prefix[i] = static_cast<char>(n >> (8 * i));
  SipHasher h(0, 0, 1, 3);
  h.Update(std::string_view(prefix, 8));
  h.Update(content);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%" PRIx64, h.Finish());
  return hex;
}

Status WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::Error(LastOsError());
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::Ok();
}

}  // namespace rasu::documents
