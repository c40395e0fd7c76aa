// upload_local_photo: stores one gallery photo as
//   {configuration folder}/photos/{album}/{file}
// with album and file names reduced to letters, digits, "-", "_" (and "."
// for the file). The photo is written to a temporary file in the album
// folder first, flushed to the disk and then renamed over the target, so a
// failed write, flush or rename keeps the photo stored before, and two
// uploads of one name never mix content. The photos folder and the album
// folder must, links resolved, lie inside the configuration folder and the
// photos folder; the album is opened without following any link
// (platform/confined.h), and every file operation goes through the seam.
#include <fcntl.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <random>

#include "commands/commands.h"
#include "commands/documents_store.h"
#include "common/args.h"
#include "core/core.h"
#include "platform/folders.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

using namespace documents;

constexpr char kCommand[] = "upload_local_photo";
constexpr char kBadNames[] = "잘못된 album_id 또는 filename";
constexpr char kOutsidePhotos[] = "사진 폴더 밖의 경로는 사용할 수 없습니다";
constexpr std::uint64_t kLimitMiB = 50;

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

// Writes `content` to a fresh temporary file in the folder and renames it
// to `name`. Nothing but the finished file is left behind.
Status ReplaceFile(int folder_fd, const std::string& name, std::string_view content) {
  std::string temp;
  Fd fd;
  for (;;) {
    temp = TemporaryName();
    fd = Fd(Ops().OpenAt(folder_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.ok()) break;
    if (errno != EEXIST) return Status::Error(LastOsError());
  }
  Status s = WriteAll(fd.get(), content);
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

}  // namespace

Reply upload_local_photo(const Json& args, Core& core) {
  auto base64_data = ReadStringArg(args, kCommand, "base64Data");
  if (!base64_data.ok()) return Reply::Err(base64_data.error());
  auto album_id = ReadStringArg(args, kCommand, "albumId");
  if (!album_id.ok()) return Reply::Err(album_id.error());
  auto filename = ReadStringArg(args, kCommand, "filename");
  if (!filename.ok()) return Reply::Err(filename.error());

  std::string album = SanitizeId(album_id.value());
  std::string file = SanitizeFileName(filename.value());
  if (album.empty() || file.find_first_not_of('.') == std::string::npos) return Reply::Err(kBadNames);

  auto content = DecodeUpload(base64_data.value(), kLimitMiB);
  if (!content.ok()) return Reply::Err(content.error());

  const std::string& config = core.env().app_config;
  if (config.empty()) return Reply::Err(kUnknownPath);
  std::string album_folder = JoinPath(JoinPath(config, "photos"), album);
  auto album_real = MakeAlbumFolder(config, album);
  if (!album_real.ok()) return Reply::Err(album_real.error());
  auto folder_fd = OpenFolderNoLinks(album_real.value());
  if (!folder_fd.ok()) return Reply::Err(folder_fd.error());
  if (Status s = ReplaceFile(folder_fd.value().get(), file, content.value()); !s.ok()) return Reply::Err(s.message());
  return Reply::Ok(PathText(JoinPath(album_folder, file)));
}

}  // namespace rasu
