// Rules for the addresses the web view meets. The origins themselves are
// the manifest's (manifest/origins.h): the application origin serves the
// embedded front end, the asset origin local files by absolute path
// ("<asset origin>/" + encodeURIComponent(path)), the kit origin the HWP
// studio's folder of the same embedded files. Kept free of GTK so tests
// can include it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "manifest/origins.h"

namespace rasu::host {

using rasu::kAppOrigin;
using rasu::kAppScheme;
using rasu::kAssetOrigin;
using rasu::kAssetScheme;
using rasu::kKitFolder;
using rasu::kKitOrigin;

namespace detail {

// The part of `uri` after `origin`, when `uri` is that origin followed by
// nothing, "/", "?" or "#". Scheme and host compare case-insensitively.
inline std::optional<std::string_view> AfterOrigin(std::string_view uri, std::string_view origin) {
  if (uri.size() < origin.size()) return std::nullopt;
  for (std::size_t i = 0; i < origin.size(); ++i) {
    char a = uri[i], b = origin[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return std::nullopt;
  }
  std::string_view rest = uri.substr(origin.size());
  if (!rest.empty() && rest[0] != '/' && rest[0] != '?' && rest[0] != '#') return std::nullopt;
  return rest;
}

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace detail

// True for an address of the application origin.
inline bool IsAppUri(std::string_view uri) { return detail::AfterOrigin(uri, kAppOrigin).has_value(); }

// The address of a path of the application origin ("/dashboard").
inline std::string AppUrl(std::string_view path) {
  std::string url = kAppOrigin;
  if (path.empty() || path[0] != '/') url += '/';
  url += path;
  return url;
}

// The request path (with query) of an application-origin address, as the
// asset catalogue resolves it; empty for any other address.
inline std::optional<std::string> AppRequestPath(std::string_view uri) {
  auto rest = detail::AfterOrigin(uri, kAppOrigin);
  if (!rest) return std::nullopt;
  std::string_view r = *rest;
  if (auto hash = r.find('#'); hash != std::string_view::npos) r = r.substr(0, hash);
  std::string path(r);
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  return path;
}

// True for an address of the kit origin.
inline bool IsKitUri(std::string_view uri) { return detail::AfterOrigin(uri, kKitOrigin).has_value(); }

// The request path (with query) of a kit-origin address, like
// AppRequestPath; empty for any other address. The catalogue still has to
// keep the answer inside the kit's folder (AssetCatalog::ServeWithin).
inline std::optional<std::string> KitRequestPath(std::string_view uri) {
  auto rest = detail::AfterOrigin(uri, kKitOrigin);
  if (!rest) return std::nullopt;
  std::string_view r = *rest;
  if (auto hash = r.find('#'); hash != std::string_view::npos) r = r.substr(0, hash);
  std::string path(r);
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  return path;
}

// The absolute local path named by an asset-origin address, or nothing when
// the address is not one or is malformed (bad %-escape, NUL, empty path).
// Accepts the encoded form ("/%2Fhome%2Fa.jpg") and the plain one
// ("/home/a.jpg"); a query or fragment is not part of the path.
inline std::optional<std::string> AssetFilePath(std::string_view uri) {
  auto rest = detail::AfterOrigin(uri, kAssetOrigin);
  if (!rest || rest->empty() || (*rest)[0] != '/') return std::nullopt;
  std::string_view r = rest->substr(1);
  if (auto cut = r.find_first_of("?#"); cut != std::string_view::npos) r = r.substr(0, cut);
  std::string path;
  path.reserve(r.size() + 1);
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] != '%') {
      path += r[i];
      continue;
    }
    if (i + 2 >= r.size()) return std::nullopt;
    int hi = detail::HexValue(r[i + 1]), lo = detail::HexValue(r[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  if (path[0] != '/') path.insert(path.begin(), '/');
  return path;
}

// What the web view does with a navigation of a frame to `uri`.
enum class NavigationVerdict {
  kAllow,        // the app's own pages, the studio's frame and in-document blanks
  kOpenOutside,  // http/https: refused here, offered to the system browser
  kRefuse,       // anything else
};

inline NavigationVerdict JudgeNavigation(std::string_view uri) {
  if (IsAppUri(uri) || IsKitUri(uri)) return NavigationVerdict::kAllow;
  if (uri == "about:blank" || uri == "about:srcdoc") return NavigationVerdict::kAllow;
  // Blob addresses made by the app's own pages (downloads of generated files).
  if (uri.substr(0, 5) == "blob:" && IsAppUri(uri.substr(5))) return NavigationVerdict::kAllow;
  auto starts = [&](std::string_view p) {
    if (uri.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      char c = uri[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != p[i]) return false;
    }
    return true;
  };
  if (starts("http://") || starts("https://")) return NavigationVerdict::kOpenOutside;
  return NavigationVerdict::kRefuse;
}

}  // namespace rasu::host
