// Content types of the embedded files, by extension.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "assets/catalog.h"

namespace rasu {

namespace {

// Sorted by extension (lower case) for binary search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 46> kTypes{{
    {"aff", "text/plain; charset=utf-8"},
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"cjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"csv", "text/csv; charset=utf-8"},
    {"dic", "text/plain; charset=utf-8"},
    {"eot", "application/vnd.ms-fontobject"},
    {"gif", "image/gif"},
    {"htm", "text/html; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"hwp", "application/x-hwp"},
    {"hwpx", "application/hwp+zip"},
    {"ico", "image/x-icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"map", "application/json; charset=utf-8"},
    {"mcpb", "application/zip"},
    {"md", "text/markdown; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"ps1", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"tar", "application/x-tar"},
    {"ttc", "font/collection"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"xml", "application/xml"},
    {"yaml", "text/yaml; charset=utf-8"},
    {"yml", "text/yaml; charset=utf-8"},
    {"zip", "application/zip"},
    {"gz", "application/gzip"},
}};

// Fallback for a name without a usable extension and for an extension missing from the table.
constexpr std::string_view kUnknown = "application/octet-stream";

}  // namespace

// Takes the text after the last dot of the last path segment, lowercases it and looks it up by
// binary search. "/a/b.tar.GZ" gives "gz", so "application/gzip". The returned view points at a
// string literal and stays valid after the call.
std::string_view ContentTypeFor(std::string_view path) {
  // The binary search needs strict order, and the table lists "gz" after "zip", so a copy is
  // sorted once, on the first call. Initialization of a local static is thread-safe.
  static const auto sorted = [] {
    auto copy = kTypes;
    std::sort(copy.begin(), copy.end());
    return copy;
  }();
  // Folders are cut off first so that a dot in one is not taken for an extension: "/v1.2/readme"
  // leaves "readme", which has no dot.
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  // A name ending in a dot, such as "file.", has an empty extension and counts as unknown.
  if (dot == std::string_view::npos || dot + 1 == name.size()) return kUnknown;
  std::string ext(name.substr(dot + 1));
  // The longest key, "webmanifest", has 11 characters, so this limit rejects no listed type; a key
  // longer than 16 would never match.
  if (ext.size() > 16) return kUnknown;
  // Only A-Z change, whatever the locale; other bytes pass through as they are.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  auto it = std::lower_bound(sorted.begin(), sorted.end(), std::string_view(ext),
                             [](const auto& entry, std::string_view key) { return entry.first < key; });
  // The search stops at the first key not below `ext`, which may be a different one: "jpe" lands
  // on "jpeg", so equality is still checked.
  if (it == sorted.end() || it->first != ext) return kUnknown;
  return it->second;
}

}  // namespace rasu
