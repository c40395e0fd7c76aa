// dropped_files: the files of the latest drop onto the window, as
// [{path, name, size}], answered once and only until the next drag begins
// (DroppedFiles::TakeLatestDrop). WebKitGTK gives the page of such a drop
// no File objects, only the drop itself, so this is how the page learns
// what was dropped; the files are then copied natively (save_document's
// sourcePath form). [] when nothing was dropped or it was taken already.
//
// dropped_file_path {name, size, modified}: the path of the file the user
// dropped onto the window that a page's dropped File stands for, so that the
// page can have it copied natively (save_document's sourcePath form) instead
// of reading and sending its bytes. `name` is the File's name, `size` its
// size in bytes and `modified` its lastModified (milliseconds since the
// epoch). Answers {"match": "one", "path": …} when exactly one recorded drop
// fits, {"match": "none", "path": null} when none does and
// {"match": "several", "path": null} when more than one does (the page then
// cannot know which it holds). The matching rules are DroppedFiles'
// (acl/dropped_files.h); only files dropped in this run are ever answered.
#include <cmath>

#include "commands/commands.h"
#include "common/args.h"
#include "core/core.h"

namespace rasu {
namespace {

constexpr char kCommand[] = "dropped_file_path";

// A whole number of at least zero, below 2^53 (what a page's number holds exactly).
Result<double> ReadCount(const Json& args, const char* key) {
  auto value = ReadArg(args, kCommand, key);
  if (!value.ok()) return Result<double>::Error(value.error());
  const Json& v = value.value();
  if (!v.is_number()) return Result<double>::Error(InvalidArgs(kCommand, key, TypeMismatch(v, "a number")));
  double d = v.get<double>();
  if (!std::isfinite(d) || d < 0 || d >= 9007199254740992.0) {
    return Result<double>::Error(InvalidArgs(kCommand, key, "out of range"));
  }
  return std::floor(d);
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Reply dropped_files(const Json&, Core& core) {
  Json out = Json::array();
  for (const DroppedFileState& f : core.dropped_files().TakeLatestDrop()) {
    Json file = Json::object();
    file["path"] = f.path;
    file["name"] = BaseName(f.path);
    file["size"] = f.size;
    out.push_back(std::move(file));
  }
  return Reply::Ok(std::move(out));
}

Reply dropped_file_path(const Json& args, Core& core) {
  auto name = ReadStringArg(args, kCommand, "name");
  if (!name.ok()) return Reply::Err(name.error());
  auto size = ReadCount(args, "size");
  if (!size.ok()) return Reply::Err(size.error());
  auto modified = ReadCount(args, "modified");
  if (!modified.ok()) return Reply::Err(modified.error());

  DropLookup found = core.dropped_files().Find(
      {name.take(), static_cast<std::uint64_t>(size.value()), static_cast<std::int64_t>(modified.value())});
  Json out = Json::object();
  out["match"] = found.match == DropMatch::kOne ? "one" : found.match == DropMatch::kNone ? "none" : "several";
  out["path"] = found.match == DropMatch::kOne ? Json(found.path) : Json(nullptr);
  return Reply::Ok(std::move(out));
}

}  // namespace rasu
