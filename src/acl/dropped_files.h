// Files the user dropped onto the app's window during this run of the app.
//
// A drop is the same intent as a pick in the native open dialog, so the host
// records every dropped regular file here and among the picked paths of the
// permissions: save_document's sourcePath form may then copy it natively
// instead of the page reading the file and sending its bytes in pieces.
//
// WebKitGTK withholds the files of such a drop from the page (it gives the
// page a drop event carrying only a "text/uri-list" type, and no File
// objects), so the page asks for the files of the latest drop
// (TakeLatestDrop): they are answered once, and only until the next drag
// begins, so a later drop of something else (a link from a browser) never
// brings back the files of an earlier one.
//
// Where a page does get File objects, it knows a dropped file only as a
// base name, a size and a modification time, never its path. MatchDropped finds the recorded
// file that fits all three, and only when exactly one does; two recorded
// files that fit equally well are refused, since the page cannot tell which
// one it holds, and the page then sends the bytes itself as before. The
// size and time are read afresh at each lookup, so a file changed since its
// drop no longer matches. Links and anything but regular files are never
// recorded (the page sends those itself; save_document refuses them anyway).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace rasu {

class Permissions;

// A recorded file as it is now.
struct DroppedFileState {
  std::string path;  // canonical
  std::uint64_t size = 0;
  std::int64_t modified_ms = 0;  // modification time, milliseconds since the epoch
};

// What the page knows of a dropped File.
struct DropQuery {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified_ms = 0;
};

enum class DropMatch { kNone, kOne, kSeveral };

struct DropLookup {
  DropMatch match = DropMatch::kNone;
  std::string path;  // set for kOne only
};

// A modification time matches within this much either way: WebKit may keep
// a File's time in whole seconds.
inline constexpr std::int64_t kDropTimeSlackMs = 1000;

// The base name byte for byte, the size exactly and the time within the
// slack; exactly one fitting path gives kOne.
DropLookup MatchDropped(const std::vector<DroppedFileState>& files, const DropQuery& query);

class DroppedFiles {
 public:
  explicit DroppedFiles(Permissions& permissions) : permissions_(permissions) {}

  // Records one dropped path (absolute, as the drop named it). Answers false,
  // recording nothing, for a link, a missing file or anything but a regular
  // file. The newest kLimit distinct files are kept.
  bool Record(const std::string& path);
  // The recorded file the page's File stands for.
  DropLookup Find(const DropQuery& query) const;

  // A drag has begun over the window: the files of the previous drop are no
  // longer the latest.
  void BeginDrag();
  // Records the paths of one drop (as Record) and makes the recorded ones
  // the latest drop's files; answers how many were recorded.
  std::size_t RecordDrop(const std::vector<std::string>& paths);
  // The latest drop's files that are still regular files, as they are now;
  // answered once (the list is emptied).
  std::vector<DroppedFileState> TakeLatestDrop();

  static constexpr std::size_t kLimit = 256;

 private:
  Permissions& permissions_;
  mutable std::mutex mu_;
  std::vector<std::string> paths_;  // canonical, oldest first
  std::vector<std::string> latest_;  // canonical, the latest drop's
};

}  // namespace rasu
