// The components of "/"-separated path text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rasu {

// The non-empty components of `path`, in order: "/a//b/./c/" → {"a", "b",
// ".", "c"}. "." and ".." are kept as written; the views point into `path`.
std::vector<std::string_view> PathParts(std::string_view path);

// `folder` + "/" + `name`, without doubling a trailing "/" of `folder`.
std::string JoinPath(const std::string& folder, std::string_view name);

}  // namespace rasu
