// upload_local_photo: stores one gallery photo as
//   {configuration folder}/photos/{album}/{file}
// with album and file names reduced to letters, digits, "-", "_" (and "."
// for the file). The content comes in one of two forms:
//  - "base64Data": the photo's bytes as base64 text (bare or a data URL);
//  - "sourcePath": a file the user dropped onto the window (or picked in the
//    native open dialog) during this run of the app, as save_document takes
//    it: a desktop drop gives the page no bytes to send. Any other path, a
//    link and anything but a regular file are refused; the size limit is
//    checked from the open file before a byte is copied, and the source is
//    only read.
// The photo is written to a temporary file in the album
// folder first, flushed to the disk and then renamed over the target, so a
// failed write, flush or rename keeps the photo stored before, and two
// uploads of one name never mix content. The photos folder and the album
// folder must, links resolved, lie inside the configuration folder and the
// photos folder; the album is opened without following any link
// (platform/confined.h), and every file operation goes through the seam.
//
// delete_local_photo {path}: removes one stored photo, given as the path
// upload_local_photo answered. Only a path of the form
//   {configuration folder}/photos/{album}/{file}
// whose names are ones the upload can produce is accepted, and the album
// folder must, links resolved, lie inside the photos folder; the file is
// removed from the album folder opened without following a link, so no
// path can remove anything elsewhere. A file that is already gone is no
// error (the row it belonged to goes either way).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <random>

#include "commands/commands.h"
#include "commands/documents_store.h"
#include "common/args.h"
#include "commands/upload_staging.h"
#include "core/core.h"
#include "platform/folders.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

using namespace documents;

constexpr char kCommand[] = "upload_local_photo";
constexpr char kBadNames[] = "잘못된 album_id 또는 filename";
constexpr char kOutsidePhotos[] = "사진 폴더 밖의 경로는 사용할 수 없습니다";
constexpr char kDeleteCommand[] = "delete_local_photo";
constexpr char kNotAPhoto[] = "사진 폴더의 사진만 삭제할 수 있습니다";
constexpr char kNotPicked[] = "끌어다 놓거나 선택 창에서 고른 파일만 올릴 수 있습니다";
constexpr char kLinkSource[] = "링크 파일은 올릴 수 없습니다";
constexpr char kNotRegular[] = "일반 파일만 올릴 수 있습니다";
constexpr char kChanged[] = "파일을 읽는 동안 내용이 바뀌었습니다. 다시 시도해 주세요";
constexpr std::uint64_t kLimitMiB = 50;

std::string OversizeText(std::uint64_t size) {
  return "파일 크기 초과: " + std::to_string(size / staging::kMiB) + "MB (최대 " + std::to_string(kLimitMiB) + "MB)";
}

// Keeps letters and digits of any script, "-", "_" and the extra characters
// given; drops everything else, invalid UTF-8 included.
std::string KeepNameCharacters(std::string_view text, std::string_view extra) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char c = DecodeUtf8At(text, i);
    bool keep = c.valid && (IsUnicodeAlphanumeric(c.code) || c.code == '-' || c.code == '_' ||
                            (c.code < 0x80 && extra.find(static_cast<char>(c.code)) != std::string_view::npos));
    if (keep) out.append(text.substr(i, c.length));
    i += c.length;
  }
  return out;
}

std::string SanitizeId(std::string_view id) { return KeepNameCharacters(id, ""); }
std::string SanitizeFileName(std::string_view name) { return KeepNameCharacters(name, "."); }

// A name the filters can never produce ("~"), so it cannot be a photo's.
std::string TemporaryName() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[40];
  std::snprintf(buf, sizeof buf, ".~upload-%016" PRIx64, static_cast<std::uint64_t>(rng()));
  return buf;
}

// Copies exactly `size` bytes of `from` into `to`; a file that grows or
// shrinks while it is read fails, as it has no single content.
Status CopyExactly(int from, int to, std::uint64_t size) {
  std::string buf(1 << 20, '\0');
  std::uint64_t seen = 0;
  for (;;) {
    ssize_t n = ::read(from, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::Error(LastOsError());
    }
    if (n == 0) break;
    seen += static_cast<std::uint64_t>(n);
    if (seen > size) return Status::Error(kChanged);
    if (Status s = WriteAll(to, std::string_view(buf.data(), static_cast<std::size_t>(n))); !s.ok()) return s;
  }
  return seen == size ? Status::Ok() : Status::Error(kChanged);
}

// Writes the content (through `write`, given the new file's descriptor) to a
// fresh temporary file in the folder and renames it to `name`. Nothing but
// the finished file is left behind.
template <typename Writer>
Status ReplaceFile(int folder_fd, const std::string& name, Writer write) {
  std::string temp;
  Fd fd;
  for (;;) {
    temp = TemporaryName();
    fd = Fd(Ops().OpenAt(folder_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.ok()) break;
    if (errno != EEXIST) return Status::Error(LastOsError());
  }
  Status s = write(fd.get());
  if (s.ok() && Ops().Fsync(fd.get()) != 0) s = Status::Error(LastOsError());
  if (s.ok() && fd.Close() != 0) s = Status::Error(LastOsError());
  if (s.ok() && Ops().RenameAt(folder_fd, temp.c_str(), folder_fd, name.c_str(), 0) != 0) {
    s = Status::Error(LastOsError());
  }
  if (!s.ok()) {
    (void)fd.Close();
    Ops().UnlinkAt(folder_fd, temp.c_str(), 0);
    return s;
  }
  // The rename itself reaches the disk with the folder (best effort: the
  // photo is in place either way).
  (void)Ops().Fsync(folder_fd);
  return s;
}

// The album's folder, created when missing, as its real location.
Result<std::string> MakeAlbumFolder(const std::string& config, const std::string& album) {
  if (Status s = CreateDirAll(config); !s.ok()) return Result<std::string>::Error(s.message());
  auto config_real = CanonicalPath(config);
  if (!config_real.ok()) return config_real;
  auto photos = EnsureFolderInside(JoinPath(config_real.value(), "photos"), config_real.value(), kOutsidePhotos);
  if (!photos.ok()) return photos;
  return EnsureFolderInside(JoinPath(photos.value(), album), photos.value(), kOutsidePhotos);
}

// The dropped or picked file at `path`, opened for reading with its size
// checked; the refusal text otherwise.
struct Source {
  Fd fd;
  std::uint64_t size = 0;
};
Result<Source> OpenSource(const std::string& path, Core& core) {
  using R = Result<Source>;
  auto canonical = CanonicalPath(path);
  if (!canonical.ok() || !core.permissions().IsPickedPath(canonical.value())) return R::Error(kNotPicked);
  struct stat given;
  if (::lstat(path.c_str(), &given) != 0) return R::Error(LastOsError());
  if (S_ISLNK(given.st_mode)) return R::Error(kLinkSource);
  Source source;
  source.fd = OpenNoLinks(canonical.value(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (!source.fd.ok()) return R::Error(errno == ELOOP ? std::string(kLinkSource) : LastOsError());
  struct stat st;
  if (::fstat(source.fd.get(), &st) != 0) return R::Error(LastOsError());
  if (!S_ISREG(st.st_mode)) return R::Error(kNotRegular);
  source.size = static_cast<std::uint64_t>(st.st_size);
  if (source.size > kLimitMiB * staging::kMiB) return R::Error(OversizeText(source.size));
  if (int fl = ::fcntl(source.fd.get(), F_GETFL); fl >= 0) ::fcntl(source.fd.get(), F_SETFL, fl & ~O_NONBLOCK);
  return source;
}

}  // namespace

Reply upload_local_photo(const Json& args, Core& core) {
  const bool from_path = args.is_object() && args.contains("sourcePath");
  auto base64_data = ReadStringArg(args, kCommand, from_path ? "sourcePath" : "base64Data");
  if (!base64_data.ok()) return Reply::Err(base64_data.error());
  auto album_id = ReadStringArg(args, kCommand, "albumId");
  if (!album_id.ok()) return Reply::Err(album_id.error());
  auto filename = ReadStringArg(args, kCommand, "filename");
  if (!filename.ok()) return Reply::Err(filename.error());

  std::string album = SanitizeId(album_id.value());
  std::string file = SanitizeFileName(filename.value());
  if (album.empty() || file.find_first_not_of('.') == std::string::npos) return Reply::Err(kBadNames);

  Result<std::string> content = std::string();
  Result<Source> source = Source{};
  if (from_path) {
    source = OpenSource(base64_data.value(), core);
    if (!source.ok()) return Reply::Err(source.error());
  } else {
    content = DecodeUpload(base64_data.value(), kLimitMiB);
    if (!content.ok()) return Reply::Err(content.error());
  }

  const std::string& config = core.env().app_config;
  if (config.empty()) return Reply::Err(kUnknownPath);
  std::string album_folder = JoinPath(JoinPath(config, "photos"), album);
  auto album_real = MakeAlbumFolder(config, album);
  if (!album_real.ok()) return Reply::Err(album_real.error());
  auto folder_fd = OpenFolderNoLinks(album_real.value());
  if (!folder_fd.ok()) return Reply::Err(folder_fd.error());
  Status s = from_path ? ReplaceFile(folder_fd.value().get(), file,
                                     [&](int to) { return CopyExactly(source.value().fd.get(), to, source.value().size); })
                       : ReplaceFile(folder_fd.value().get(), file, [&](int to) { return WriteAll(to, content.value()); });
  if (!s.ok()) return Reply::Err(s.message());
  return Reply::Ok(PathText(JoinPath(album_folder, file)));
}

Reply delete_local_photo(const Json& args, Core& core) {
  auto path = ReadStringArg(args, kDeleteCommand, "path");
  if (!path.ok()) return Reply::Err(path.error());
  const std::string& config = core.env().app_config;
  if (config.empty()) return Reply::Err(kUnknownPath);
  // "{config}/photos/" + album + "/" + file, each name one the upload makes.
  const std::string prefix = JoinPath(config, "photos") + "/";
  const std::string& given = path.value();
  if (given.compare(0, prefix.size(), prefix) != 0) return Reply::Err(kNotAPhoto);
  std::string rest = given.substr(prefix.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return Reply::Err(kNotAPhoto);
  std::string album = rest.substr(0, slash);
  std::string file = rest.substr(slash + 1);
  if (album.empty() || album != SanitizeId(album) || file != SanitizeFileName(file) ||
      file.find_first_not_of('.') == std::string::npos) {
    return Reply::Err(kNotAPhoto);
  }
  auto config_real = CanonicalPath(config);
  if (!config_real.ok()) return Reply::Err(config_real.error());
  const std::string photos = JoinPath(config_real.value(), "photos");
  auto album_real = CanonicalInside(JoinPath(photos, album), photos, kNotAPhoto);
  if (!album_real.ok()) return Reply::Err(album_real.error());
  Fd folder = OpenNoLinks(album_real.value(), O_RDONLY | O_DIRECTORY);
  if (!folder.ok()) {
    if (errno == ENOENT) return Reply::Ok(nullptr);  // the album folder never came to be
    return Reply::Err(LastOsError());
  }
  if (Ops().UnlinkAt(folder.get(), file.c_str(), 0) != 0 && errno != ENOENT) return Reply::Err(LastOsError());
  return Reply::Ok(nullptr);
}

}  // namespace rasu
