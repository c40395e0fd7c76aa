/*
 * Keeps a one-entry JSON file in a folder given by descriptor, and acts on it later. Writing ends
 * in a rename, so a reader meets a whole record or none. Reading back narrows in steps: a bounded
 * read, a parser that accepts one shape of path, then a walk to the entry before it is unlinked.
 */
#include "plugins/export_part_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/json.h"
#include "common/path_text.h"
#include "platform/confined.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

// A record is one short path; anything longer is not ours.
constexpr std::size_t kRecordLimit = 16 * 1024;

constexpr char kPartSuffix[] = ".part";

// Opens the folder anew through "." because fsync does not work on an O_PATH descriptor, which
// callers may pass.
int SyncFolder(int folder) {
  Fd dir(Ops().OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.ok() || Ops().Fsync(dir.get()) != 0) return -1;
  return dir.Close();
}

// The record's text, or nothing when there is none or it is not a small
// regular file (never through a link).
std::optional<std::string> ReadRecord(int config_dir) {
  // O_NONBLOCK keeps the open from hanging when a FIFO sits under this name; the type check below
  // then turns it away.
  Fd fd(Ops().OpenAt(config_dir, kExportPartRecord, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
  if (!fd.ok()) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kRecordLimit) {
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::pread(fd.get(), text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes here means the file shrank after fstat; a partial text is dropped, not parsed.
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return text;
}

}  // namespace

Status RecordExportPart(int config_dir, const std::string& part_path) {
  const std::string text = Json{{"part", part_path}}.dump();
  (void)Ops().UnlinkAt(config_dir, kExportPartRecordTemp, 0);  // left by a start that was cut off
  Fd out(Ops().OpenAt(config_dir, kExportPartRecordTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.ok()) return Status::Error(LastOsError());
  // The order matters: the content is flushed before the rename, so the record's name cannot point
  // at unwritten data after a crash, and the folder flush then makes the rename itself durable.
  if (WriteFully(out.get(), text.data(), text.size()) != 0 || Ops().Fsync(out.get()) != 0 || out.Close() != 0 ||
      Ops().RenameAt(config_dir, kExportPartRecordTemp, config_dir, kExportPartRecord, 0) != 0 ||
      SyncFolder(config_dir) != 0) {
    // The clean-up unlink may change errno, so the first failure is kept for the error text.
    const int err = errno;
    (void)Ops().UnlinkAt(config_dir, kExportPartRecordTemp, 0);
    errno = err;
    return Status::Error(LastOsError());
  }
  return Status::Ok();
}

void ForgetExportPart(int config_dir) { (void)Ops().UnlinkAt(config_dir, kExportPartRecord, 0); }

std::optional<RecordedPart> RecordedExportPart(std::string_view record_text) {
  JsonTextResult parsed = ParseJsonText(record_text);
  if (!parsed.ok() || !parsed.value.is_object()) return std::nullopt;
  auto it = parsed.value.find("part");
  if (it == parsed.value.end() || !it->is_string()) return std::nullopt;
  const std::string& path = it->get_ref<const std::string&>();
  // A NUL would cut the name short at c_str(), so the entry unlinked would differ from the one
  // checked.
  if (path.find('\0') != std::string::npos || !IsAbsolutePath(path) || path.back() == '/' ||
      NormalizePath(path) != path) {
    return std::nullopt;
  }
  const std::size_t slash = path.rfind('/');
  std::string name = path.substr(slash + 1);
  // ".{name}.part" with a name of its own: not "..part", not "...part".
  const std::size_t suffix = sizeof kPartSuffix - 1;
  if (name.size() <= 1 + suffix || name.front() != '.' || name.compare(name.size() - suffix, suffix, kPartSuffix) != 0) {
    return std::nullopt;
  }
  // With a suffix of 5 characters, ".a.part" (7) leaves 7 - 1 - 5 = 1 character, "a".
  const std::string inner = name.substr(1, name.size() - 1 - suffix);
  if (inner == "." || inner == "..") return std::nullopt;
  // A part directly under the root keeps "/" as its folder: "/.a.part" gives "/" and ".a.part",
  // where substr alone would give an empty folder.
  return RecordedPart{slash == 0 ? "/" : path.substr(0, slash), std::move(name)};
}

std::string RemoveRecordedExportPart(int config_dir) {
  std::string removed;
  if (std::optional<std::string> text = ReadRecord(config_dir)) {
    if (std::optional<RecordedPart> part = RecordedExportPart(*text)) {
      const std::string path = JoinPath(part->folder, part->name);
      ParentAndName where;
      struct stat st;
      // The walk fails on a link anywhere on the way; the entry itself is
      // looked at, never what it points to.
      if (OpenParentNoLinks(path, &where) && where.name == part->name &&
          ::fstatat(where.parent.get(), where.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
          Ops().UnlinkAt(where.parent.get(), where.name.c_str(), 0) == 0) {
        // Set only after the unlink succeeded, and to the full path; after any failed step the
        // answer stays empty.
        removed = path;
      }
    }
  }
  (void)Ops().UnlinkAt(config_dir, kExportPartRecord, 0);
  (void)Ops().UnlinkAt(config_dir, kExportPartRecordTemp, 0);
  return removed;
}

}  // namespace rasu
