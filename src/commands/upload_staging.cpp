/*
 * Tracks open uploads in a process-wide map from id to a shared record, and carries each from its
 * first piece to a hashed file that is handed over or removed. The piece at offset 0 creates the
 * record and its ".part" file; later pieces look it up. A piece claims its range under the
 * record's lock, writes its bytes without the lock, then takes it again to count them, and the
 * piece that completes the count also computes the hashes. Where both locks are held, the
 * registry's was taken first. Records are shared, so one removed from the map lives on until the
 * last call using it ends.
 */
#include "commands/upload_staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/path_text.h"
#include "common/siphash.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"

namespace rasu::staging {
namespace {


using Clock = std::chrono::steady_clock;

struct DigestFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

struct Upload {
  std::mutex lock;  // guards everything below but the file's bytes
  Fd folder;
  Fd file;
  std::string name;
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  // Ranges enter here before their bytes are written, while `received` grows only after the write,
  // so the two differ while pieces are in flight.
  std::map<std::uint64_t, std::uint64_t> pieces;  // offset -> length, claimed
  std::string sha256;        // set once complete
  std::string content_hash;  // set once complete
  Clock::time_point last = Clock::now();
  // Set when the upload leaves the registry, so that a piece which looked it up just before is
  // refused when it tries to claim its range.
  bool dropped = false;
};

std::mutex registry_lock;
std::map<std::string, std::shared_ptr<Upload>, std::less<>>& Registry() {
  // Allocated once and not destroyed, so no destructor runs at exit under a thread still using it.
  // The transparent std::less<> lets a string_view be looked up without building a string.
  static auto* uploads = new std::map<std::string, std::shared_ptr<Upload>, std::less<>>();
  return *uploads;
}

std::string FileName(std::string_view id) { return std::string(id) + ".part"; }

std::string Hex(const unsigned char* bytes, unsigned n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (unsigned i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Removes the staging files that belong to no open upload. Called with the
// registry locked.
void SweepFolder(int folder_fd) {
  // closedir closes the descriptor it was given, so the listing runs on a duplicate and the
  // caller's folder stays open.
  int dup_fd = ::dup(folder_fd);
  if (dup_fd < 0) return;
  DIR* dir = ::fdopendir(dup_fd);
  if (dir == nullptr) {
    ::close(dup_fd);
    return;
  }
  // Names are copied because readdir may reuse its entry, and they are removed only after the
  // listing is finished, so the folder does not change while it is read.
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    // 32 id digits plus the 5 characters of ".part"; files named otherwise are left alone.
    if (name.size() != 32 + 5 || name.substr(32) != ".part" || !IsUploadId(name.substr(0, 32))) continue;
    if (Registry().find(name.substr(0, 32)) == Registry().end()) stale.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) Ops().UnlinkAt(folder_fd, name.c_str(), 0);
}

// Drops uploads idle past the limit. Called with the registry locked.
void DropIdle() {
  auto now = Clock::now();
  for (auto it = Registry().begin(); it != Registry().end();) {
    // This reference must be declared before the lock: erasing the map entry may drop the only
    // other one, and the mutex has to outlive its unlocking.
    std::shared_ptr<Upload> up = it->second;
    // An upload whose lock is taken is in use, so it is skipped; waiting here would hold up the
    // whole registry, for instance while a file is being hashed.
    std::unique_lock held(up->lock, std::try_to_lock);
    if (held.owns_lock() && now - up->last > kIdleLimit) {
      up->dropped = true;
      Ops().UnlinkAt(up->folder.get(), up->name.c_str(), 0);
      it = Registry().erase(it);
    } else {
      ++it;
    }
  }
}

// Reads the complete staging file once and sets both of its hashes.
Status HashFile(Upload& up) {
  std::unique_ptr<EVP_MD_CTX, DigestFree> sha(EVP_MD_CTX_new());
  if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1) return Status::Error("SHA-256 cannot be computed");
  SipHasher content(0, 0, 1, 3);
  unsigned char prefix[8];
  // Lowest byte first: a total of 258 (0x102) gives 02 01 followed by six zeros. The length goes
  // in before the content, as ContentHash describes.
  for (int i = 0; i < 8; ++i) prefix[i] = static_cast<unsigned char>(up.total >> (8 * i));
  content.Update(std::string_view(reinterpret_cast<const char*>(prefix), 8));
  std::string buf(1 << 20, '\0');
  for (std::uint64_t at = 0; at < up.total;) {
    ssize_t n = ::pread(up.file.get(), buf.data(), buf.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::Error(LastOsError());
    // The file ended before `total` bytes were read; without this the loop would not end.
    if (n == 0) return Status::Error(OsErrorText(EIO));
    std::string_view part(buf.data(), static_cast<std::size_t>(n));
    EVP_DigestUpdate(sha.get(), part.data(), part.size());
    content.Update(part);
    at += static_cast<std::uint64_t>(n);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(sha.get(), digest, &n);
  up.sha256 = Hex(digest, n);
  // Room for the 16 digits of a 64-bit value and the final zero byte. Leading zeros are dropped
  // here, unlike in Hex, which writes two digits for every byte.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%" PRIx64, content.Finish());
  up.content_hash = hex;
  return Status::Ok();
}

// Opens (creating when missing) the staging folder; a link in its place is
// refused rather than followed.
Result<Fd> OpenFolder(const std::string& config_dir) {
  if (config_dir.empty()) return Result<Fd>::Error(kNoConfig);
  if (Status s = documents::CreateDirAll(config_dir); !s.ok()) return Result<Fd>::Error(s.message());
  Fd config(Ops().OpenAt(AT_FDCWD, config_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (config.get() < 0) return Result<Fd>::Error(LastOsError());
  // An existing entry is accepted whatever it is; the open below then fails unless it is a real
  // folder.
  if (Ops().MkdirAt(config.get(), kFolderName, 0700) != 0 && errno != EEXIST) return Result<Fd>::Error(LastOsError());
  Fd folder(Ops().OpenAt(config.get(), kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
  if (folder.get() < 0) return Result<Fd>::Error(LastOsError());
  return folder;
}

Result<std::shared_ptr<Upload>> Start(const std::string& config_dir, std::string_view id, std::uint64_t total) {
  using R = Result<std::shared_ptr<Upload>>;
  if (total > kLimitMiB * kMiB) return R::Error(OversizeMessage(total));
  auto folder = OpenFolder(config_dir);
  if (!folder.ok()) return R::Error(folder.error());
  // Held until the new record is in the map, so two starts with the same id cannot both pass the
  // check below.
  std::lock_guard held(registry_lock);
  if (Registry().count(id) != 0) return R::Error(kOutOfOrder);
  // Idle uploads go first, since dropping them may empty the registry and so allow the sweep. The
  // sweep has to come before the new file is created, as its id is not registered yet.
  DropIdle();
  if (Registry().empty()) SweepFolder(folder.value().get());
  auto up = std::make_shared<Upload>();
  up->name = FileName(id);
  int fd = Ops().OpenAt(folder.value().get(), up->name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return R::Error(LastOsError());
  up->file = Fd(fd);
  up->folder = std::move(folder.value());
  up->total = total;
  Registry().emplace(std::string(id), up);
  return up;
}

std::shared_ptr<Upload> Find(std::string_view id) {
  std::lock_guard held(registry_lock);
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace

// Because of the rounding, a file one byte over the limit (104857601 bytes) is reported as 100MB
// of at most 100MB.
std::string OversizeMessage(std::uint64_t size) {
  return "파일 크기 초과: " + std::to_string(size / kMiB) + "MB (최대 " + std::to_string(kLimitMiB) + "MB)";
}

bool IsUploadId(std::string_view id) {
  // The fixed length and alphabet leave no room for "/" or ".", so FileName yields a plain name
  // inside the staging folder.
  if (id.size() != 32) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

Result<Json> AppendPiece(const std::string& config_dir, std::string_view id, std::uint64_t offset,
                         std::uint64_t total, std::string_view bytes) {
  using R = Result<Json>;
  if (!IsUploadId(id)) return R::Error(kBadUploadId);
  if (bytes.size() > kPieceLimit) return R::Error(kPieceTooLarge);
  std::shared_ptr<Upload> up;
  // Offset 0 means a new upload, so repeating the first piece is refused as an id already in use.
  if (offset == 0) {
    auto started = Start(config_dir, id, total);
    if (!started.ok()) return R::Error(started.error());
    up = started.take();
  } else {
    up = Find(id);
    if (!up) return R::Error(kUnknownUpload);
  }
  // Claim the piece's range: within the file, next to no other piece.
  {
    std::lock_guard held(up->lock);
    if (up->dropped) return R::Error(kUnknownUpload);
    // The offset is compared first so that the subtraction cannot wrap below zero. With total 10
    // and offset 8, 2 bytes fit and 3 are refused. An empty piece is valid just for an empty file.
    if (total != up->total || offset > up->total || bytes.size() > up->total - offset ||
        (bytes.empty() && up->total != 0)) {
      return R::Error(kOutOfOrder);
    }
    // Only the two neighbours need checking, as claimed ranges do not overlap. With 0-4 and 8-12
    // claimed (ends excluded), 4 bytes at 4 fit, 5 bytes at 4 reach into the next piece, and a
    // piece at 3 hits the previous one.
    auto next = up->pieces.lower_bound(offset);
    if (next != up->pieces.end() && next->first < offset + bytes.size()) return R::Error(kOutOfOrder);
    if (next != up->pieces.begin() && std::prev(next)->first + std::prev(next)->second > offset) {
      return R::Error(kOutOfOrder);
    }
    if (!bytes.empty()) up->pieces.emplace(offset, bytes.size());
  }
  // Pieces of one upload are written side by side, each at its own place.
  Status written = Status::Ok();
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = Ops().PWrite(up->file.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      written = Status::Error(LastOsError());
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The claimed range is not given back, so the piece could not be sent again; the whole upload is
  // dropped instead.
  if (!written.ok()) {
    DiscardUpload(id);
    return R::Error(written.message());
  }
  std::unique_lock held(up->lock);
  up->received += bytes.size();
  up->last = Clock::now();
  Json answer = Json::object();
  answer["received"] = up->received;
  // Counted ranges are written and do not overlap, so equality means that no byte is missing. The
  // lock stays held while hashing, which keeps TakeUpload from seeing half-set results.
  if (up->received == up->total && up->sha256.empty()) {
    // The last piece in: both hashes over the file as it now lies, read back
    // from the cache in order.
    Status hashed = HashFile(*up);
    if (!hashed.ok()) {
      // DiscardUpload takes the registry lock, and TakeUpload takes that one before the upload's;
      // keeping this lock here could deadlock the two.
      held.unlock();
      DiscardUpload(id);
      return R::Error(hashed.message());
    }
  }
  if (!up->sha256.empty()) answer["sha256"] = up->sha256;
  return answer;
}

Result<StagedFile> TakeUpload(std::string_view id) {
  using R = Result<StagedFile>;
  if (!IsUploadId(id)) return R::Error(kBadUploadId);
  std::lock_guard reg(registry_lock);
  auto it = Registry().find(id);
  if (it == Registry().end()) return R::Error(kUnknownUpload);
  std::shared_ptr<Upload> up = it->second;
  std::lock_guard held(up->lock);
  // An unfinished upload stays registered, so it can still receive pieces and be taken later.
  if (up->sha256.empty()) return R::Error(kIncomplete);
  Registry().erase(it);
  up->dropped = true;
  StagedFile out;
  // Both descriptors move to the caller and the file stays on disk; a second call with this id
  // finds nothing.
  out.folder = std::move(up->folder);
  out.file = std::move(up->file);
  out.name = up->name;
  out.size = up->total;
  out.content_hash = up->content_hash;
  return out;
}

void DiscardUpload(std::string_view id) {
  // Keeps the record, and with it the folder descriptor, alive after the map entry is erased, so
  // the file can be removed without the registry lock.
  std::shared_ptr<Upload> up;
  {
    std::lock_guard reg(registry_lock);
    auto it = Registry().find(id);
    if (it == Registry().end()) return;
    up = it->second;
    Registry().erase(it);
  }
  up->dropped = true;
  Ops().UnlinkAt(up->folder.get(), up->name.c_str(), 0);
}

// Complete uploads that have not been taken yet count as well.
std::size_t OpenUploads() {
  std::lock_guard held(registry_lock);
  return Registry().size();
}

}  // namespace rasu::staging
