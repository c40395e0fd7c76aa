// The front end stored inside the executable: every file of the static
// export, brotli-compressed, with each file's SHA-256 and the script hashes
// the security policy needs. Built at build time; immutable for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rasu {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;  // decompressed
  // Set for HTML files only: the policy with the script hashes added.
  std::optional<std::string> csp;
};

class AssetCatalog {
 public:
  struct Entry {
    std::string_view path;        // "/dashboard.html"
    const std::uint8_t* data;     // brotli-compressed bytes
    std::size_t size;
    std::vector<std::string_view> page_hashes;  // HTML only: inline-script hashes
    std::size_t original_size = 0;  // size once decompressed; 0 when unknown
    // SHA-256 of the decompressed bytes in hex, worked out by the build, so
    // that naming what is stored needs no reading of it; empty when unknown.
    std::string_view sha256 = {};
  };

  AssetCatalog() = default;
  AssetCatalog(std::vector<Entry> entries, std::vector<std::string_view> global_hashes);

  // The stored entry for an exact key, or nullptr.
  const Entry* Find(std::string_view path) const;
  // The entries whose keys start with `prefix`, in key order.
  std::vector<const Entry*> EntriesUnder(std::string_view prefix) const;
  // Request path (possibly with query, fragment, trailing "/", %-escapes) to
  // the key it resolves to: path, path + ".html", path + "/index.html", then
  // "/index.html" -- except below "/integrations/", where a missing file
  // resolves to nothing. Empty too when even the root page is missing.
  std::optional<std::string> Resolve(std::string_view request_path) const;
  // Resolves and answers a request; `base_csp` is the configured policy.
  AssetResponse Serve(std::string_view request_path, std::string_view base_csp) const;
  // Serve, but only a file whose key starts with `folder` (e.g.
  // "/integrations/rhwp/"); anything else, also what a fallback would give,
  // answers 404.
  AssetResponse ServeWithin(std::string_view folder, std::string_view request_path, std::string_view base_csp) const;
  // Global script hashes plus the page's own inline-script hashes.
  std::vector<std::string_view> HashesFor(std::string_view path) const;

  std::size_t size() const { return entries_.size(); }
  const std::vector<std::string_view>& global_hashes() const { return global_hashes_; }

 private:
  std::vector<Entry> entries_;  // sorted by path
  std::vector<std::string_view> global_hashes_;
};

// `policy` with `hashes` appended to the sources of its "script-src"
// directive (sources already listed are not repeated). Without a
// "script-src", one is added after the last directive with the sources of
// "default-src" followed by the hashes; a policy with neither, or an empty
// one, is returned unchanged.
std::string AddScriptHashes(std::string_view policy, const std::vector<std::string_view>& hashes);

// Content type of a file by its extension, e.g. "text/html; charset=utf-8";
// "application/octet-stream" when the extension is unknown.
std::string_view ContentTypeFor(std::string_view path);

// The catalogue built into the app executable (defined by the generated code
// linked into build/rasu).
const AssetCatalog& EmbeddedCatalog();

}  // namespace rasu
