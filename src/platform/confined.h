// Paths that must stay inside a folder: the document store, the photo
// albums, the database folder and the file-system plugin's scope.
//
// The rule: a path is first resolved to its canonical form (every link
// followed, "." and ".." applied) and that form is checked against the
// folder or scope; the work is then done on descriptors reached by walking
// the canonical path again without following any link at all (openat2 with
// RESOLVE_NO_SYMLINKS, or one openat with O_NOFOLLOW per component where the
// system has no openat2). A canonical path holds no link, so the walk meets
// one only when another program put it there after the check, and then it
// fails instead of being led out of the folder. Check and use therefore see
// the same folders, whatever is swapped in between.
//
// The functions answer descriptors in the system's style: an invalid Fd and
// errno on failure (ELOOP when a link was met).
#pragma once

#include <string>
#include <string_view>

#include "common/status.h"
#include "platform/fs_seam.h"

namespace rasu {

// Canonical form of an absolute path; fails for an empty or relative path,
// a NUL character or a loop of symbolic links. A missing component and
// everything below it stay as written.
Result<std::string> CanonicalPath(std::string_view path);

// Where an open descriptor really is (every link resolved).
Result<std::string> RealPathOf(int fd);

// True when `path` is `folder` itself (if allowed) or lies below it; both
// canonical.
bool IsInside(const std::string& path, const std::string& folder, bool allow_same);

// Opens an absolute canonical path with `flags` (O_CLOEXEC is added),
// following no link on the way or at the end.
Fd OpenNoLinks(std::string_view canonical, int flags, mode_t mode = 0);

// The folder that holds the last component of an absolute canonical path,
// opened (O_PATH) without following any link, and that component's name.
// Fails with EINVAL for "/".
struct ParentAndName {
  Fd parent;
  std::string name;
};
bool OpenParentNoLinks(std::string_view canonical, ParentAndName* out);

// The canonical form of `path` when it is `folder_real` or lies below it
// (`folder_real` canonical); `outside` is the refusal text otherwise.
Result<std::string> CanonicalInside(std::string_view path, const std::string& folder_real, const std::string& outside);

// Makes sure the folder `path` exists inside `folder_real` (see
// CanonicalInside) and answers its canonical path. A missing folder is
// created in its parent, which must exist; an existing one may be a link
// that stays inside. Something else in its place fails with "File exists".
Result<std::string> EnsureFolderInside(std::string_view path, const std::string& folder_real,
                                       const std::string& outside);

}  // namespace rasu
