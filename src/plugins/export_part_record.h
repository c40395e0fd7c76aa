// The record that makes a cut-off encrypted export's hidden part findable.
//
// The export (plugins/sql_backup.h) seals its copy into ".{name}.part"
// beside the file the user chose, on a USB stick or in a cloud folder,
// outside the configuration folder. A process killed half way leaves that
// part there, and the next start, which only looks inside the configuration
// folder, could never find it. So before the part is created its full path
// is written into the record "export-part.json" in the configuration folder
// ({"part": "/media/usb/.rasu-backup-20261218.rasubak.part"}), whole: a
// temporary "export-part.json.tmp" flushed and renamed over the record, the
// folder flushed. The record is removed once the part was renamed to its
// target or removed (a part that could not be removed stays on record). One
// export runs at a time, so one record is enough.
//
// At the next start (plugins/restore_recovery.h, before the database opens)
// a record that is still there names a part a killed export left. The part
// is removed only when the record's path is absolute and normal (no ".",
// "..", empty or trailing components), its name still has the exact form
// ".{name}.part", the walk to its folder meets no symbolic link, and the
// entry is a regular file (a link is never followed, a folder never
// removed). The record, and a temporary one, is removed in every case: a
// record that names anything else removes nothing outside the folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace rasu {

inline constexpr char kExportPartRecord[] = "export-part.json";
inline constexpr char kExportPartRecordTemp[] = "export-part.json.tmp";

// Writes the record naming `part_path` into the configuration folder
// `config_dir` (a descriptor, O_PATH is enough), flushed.
Status RecordExportPart(int config_dir, const std::string& part_path);

// Removes the record; a missing one is fine.
void ForgetExportPart(int config_dir);

// The part a record's text names, split into its folder and its name, when
// the text has the form above; nothing otherwise.
struct RecordedPart {
  std::string folder;
  std::string name;
  bool operator==(const RecordedPart&) const = default;
};
std::optional<RecordedPart> RecordedExportPart(std::string_view record_text);

// The start's step: removes the part a record names (under the rules above)
// and then the record. Answers the name of the part removed, or "".
std::string RemoveRecordedExportPart(int config_dir);

}  // namespace rasu
