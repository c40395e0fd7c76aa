/*
 * Splits, joins and normalises "/"-separated paths purely as text. PathParts does the splitting;
 * Components drops the "." parts from its result, and NormalizePath and FileName work on what
 * remains. JoinPaths relies on NormalizePath to tidy its joined text, and Extension starts from
 * FileName. ParentPath instead scans the text backwards and does not fold "." or "..".
 */
#include "common/path_text.h"

namespace rasu {

std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The bound includes path.size() so that the text after the last "/" gets its turn; for "a/"
  // that is an empty part, which is dropped, and start then becomes 3 and ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string out = folder;
  // An empty folder gets no "/", which would turn a relative name into an absolute path.
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

namespace {

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> out;
  for (std::string_view part : PathParts(path)) {
    if (part != ".") out.push_back(part);
  }
  return out;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string NormalizePath(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = IsAbsolutePath(path);
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> stack;
  for (std::string_view part : Components(path)) {
    if (part == "..") {
      // A ".." cancels only a real name. "../a/../.." pushes "..", pushes and pops "a", then
      // pushes the second "..", giving "../..".
      if (!stack.empty() && stack.back() != "..") {
        stack.pop_back();
      } else if (!absolute) {
        stack.push_back(part);
      }
      continue;
    }
    stack.push_back(part);
  }
  std::string out(absolute ? 1 : 0, '/');
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (i > 0) out += '/';
    out += stack[i];
  }
  if (out.empty()) out.push_back('.');
  // The check on the last character keeps "/" from becoming "//"; "a/../" folds to "." and comes
  // out as "./".
  if (trailing && out.back() != '/') out += '/';
  return out;
}

std::string JoinPaths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    // Skipping empty parts matters at the front: {"", "a"} gives "a", not "/a". A later part with
    // a leading "/" does not restart the path, so {"a", "/b"} gives "a/b".
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  std::string out = NormalizePath(joined);
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string AppendPath(std::string_view base, std::string_view rest) {
  if (IsAbsolutePath(rest) || base.empty()) return std::string(rest);
  std::string out(base);
  if (rest.empty()) return out;
  if (out.back() != '/') out += '/';
  out += rest;
  return out;
}

Result<std::string> ParentPath(std::string_view path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return Result<std::string>::Error("path does not have a parent");
  std::string_view trimmed = path.substr(0, end + 1);
  std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  // Steps back over a run of slashes. For "/a//b/" the trimmed text is "/a//b", slash is 3 and
  // keep is 1, which leaves "/a"; if only slashes precede the name, the parent is the root.
  std::size_t keep = trimmed.find_last_not_of('/', slash);
  if (keep == std::string_view::npos) return std::string("/");
  return std::string(trimmed.substr(0, keep + 1));
}

Result<std::string> FileName(std::string_view path, std::optional<std::string_view> ext) {
  auto parts = Components(path);
  if (parts.empty() || parts.back() == "..") return Result<std::string>::Error("path does not have a file name");
  std::string name(parts.back());
  // The suffix is compared as plain text, dot included: ".txt" cuts "a.txt" to "a", while "txt"
  // leaves "a.".
  if (ext && !ext->empty() && name.size() > ext->size() && std::string_view(name).substr(name.size() - ext->size()) == *ext) {
    name.resize(name.size() - ext->size());
  }
  return name;
}

Result<std::string> Extension(std::string_view path) {
  auto name = FileName(path);
  std::size_t dot = name.ok() ? name.value().rfind('.') : std::string::npos;
  // A path without a file name also lands here and gets this message. "a." passes and has an empty
  // extension.
  if (dot == std::string::npos || dot == 0) return Result<std::string>::Error("path does not have an extension");
  return name.value().substr(dot + 1);
}

}  // namespace rasu
