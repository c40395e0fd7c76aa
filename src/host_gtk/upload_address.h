// The upload route of the application origin, as an address:
//   POST <app origin>/.rasu/upload?id=<32 hex>&offset=<n>&total=<n>
// with one piece of a file as the request body (see upload_route.h and
// commands/upload_staging.h). Kept free of GTK so tests can include it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host_gtk/origins.h"

namespace rasu::host {

inline constexpr char kUploadPath[] = "/.rasu/upload";

struct UploadAddress {
  std::string id;
  std::uint64_t offset = 0;
  std::uint64_t total = 0;
};

// True when `uri` names the upload route, well-formed or not.
inline bool IsUploadRoute(std::string_view uri) {
  auto rest = detail::AfterOrigin(uri, kAppOrigin);
  if (!rest) return false;
  std::string_view path = rest->substr(0, rest->find_first_of("?#"));
  return path == kUploadPath;
}

// The piece an upload-route address names: exactly the three keys, each
// once, the numbers in plain decimal. Nothing for any other address.
inline std::optional<UploadAddress> ParseUploadAddress(std::string_view uri) {
  if (!IsUploadRoute(uri)) return std::nullopt;
  auto rest = *detail::AfterOrigin(uri, kAppOrigin);
  if (rest.find('#') != std::string_view::npos) return std::nullopt;
  auto q = rest.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = rest.substr(q + 1);
  UploadAddress out;
  bool has_id = false, has_offset = false, has_total = false;
  while (!query.empty()) {
    std::string_view pair = query.substr(0, query.find('&'));
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
    auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
    auto number = [&](std::uint64_t& into, bool& seen) {
      if (seen || value.empty() || value.size() > 19) return false;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), into);
      seen = true;
      return ec == std::errc() && end == value.data() + value.size();
    };
    if (key == "id") {
      if (has_id) return std::nullopt;
      out.id = std::string(value);
      has_id = true;
    } else if (key == "offset") {
      if (!number(out.offset, has_offset)) return std::nullopt;
    } else if (key == "total") {
      if (!number(out.total, has_total)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!has_id || !has_offset || !has_total) return std::nullopt;
  return out;
}

}  // namespace rasu::host
