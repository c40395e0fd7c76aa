// Lexical operations on "/"-separated path text. The file system is never
// consulted, so symlinks are not resolved here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace rasu {

inline constexpr char kPathSeparator[] = "/";
inline constexpr char kPathDelimiter[] = ":";

// The non-empty components of `path`, in order: "/a//b/./c/" → {"a", "b",
// ".", "c"}. "." and ".." are kept as written; the views point into `path`.
std::vector<std::string_view> PathParts(std::string_view path);

// `folder` + "/" + `name`, without doubling a trailing "/" of `folder`.
std::string JoinPath(const std::string& folder, std::string_view name);

bool IsAbsolutePath(std::string_view path);
// Removes empty and "." components and folds "..": "/a/./b/../c" → "/a/c".
// ".." above the root is dropped; leading ".." of a relative path stays. A
// trailing "/" is kept; an empty result is "." (or "/" for an absolute path).
std::string NormalizePath(std::string_view path);
// The non-empty parts joined with "/" and normalised, without a trailing
// "/"; "." when nothing is left.
std::string JoinPaths(const std::vector<std::string>& parts);
// `rest` below `base`, or `rest` itself when it is absolute. Not normalised.
std::string AppendPath(std::string_view base, std::string_view rest);
// "/a/b" → "/a", "/a" → "/", "a" → ""; the root and "" have no parent.
Result<std::string> ParentPath(std::string_view path);
// The last component; `ext`, when given and not the whole name, is cut off
// its end. The root, "" and a path ending in ".." have none.
Result<std::string> FileName(std::string_view path, std::optional<std::string_view> ext = std::nullopt);
// The text after the last "." of the file name ("a.tar.gz" → "gz"); a name
// without a dot, or whose only dot leads (".profile"), has none.
Result<std::string> Extension(std::string_view path);

}  // namespace rasu
