// Request paths against the embedded catalogue, and the security policy the
// answer carries. The input is "path\npolicy" (no newline: a path alone,
// with the app's usual policy). A request resolves to a stored key or to
// nothing, never to another text; an HTML answer's policy lists every
// script hash of the page whenever the policy has a script source at all.
#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assets/catalog.h"

namespace {

struct Stored {
  std::string path;
  std::string compressed;
};

std::string Compress(std::string_view text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    std::abort();
  }
  out.resize(size);
  return out;
}

const std::vector<Stored>& Files() {
  static const std::vector<Stored> files = [] {
    std::vector<Stored> v;
    for (auto [path, body] : {std::pair{"/index.html", "<p>home</p>"},
                              {"/dashboard.html", "<p>dashboard</p>"},
                              {"/dashboard/records.html", "<p>records</p>"},
                              {"/_next/static/chunks/app.js", "self.x=1"},
                              {"/fonts/한글 이름.woff2", "font"},
                              {"/404.html", "<p>404</p>"}}) {
      v.push_back({path, Compress(body)});
    }
    return v;
  }();
  return files;
}

const rasu::AssetCatalog& Catalog() {
  static const rasu::AssetCatalog catalog = [] {
    std::vector<rasu::AssetCatalog::Entry> entries;
    for (const Stored& f : Files()) {
      rasu::AssetCatalog::Entry e{f.path, reinterpret_cast<const std::uint8_t*>(f.compressed.data()),
                                  f.compressed.size(), {}, 0};
      if (f.path.ends_with(".html")) e.page_hashes = {"'sha256-page'"};
      entries.push_back(e);
    }
    return rasu::AssetCatalog(std::move(entries), {"'sha256-global'"});
  }();
  return catalog;
}

// True when a directive of the policy is plainly "script-src ..." or
// "default-src ..." (spaces only around it): then the hashes must be added.
bool HasScriptSources(std::string_view policy) {
  std::size_t begin = 0;
  while (begin <= policy.size()) {
    std::size_t end = policy.find(';', begin);
    if (end == policy.npos) end = policy.size();
    std::string_view part = policy.substr(begin, end - begin);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    for (std::string_view name : {"script-src", "default-src"}) {
      if (part.starts_with(name) && (part.size() == name.size() || part[name.size()] == ' ')) {
        // Stop at the first script-src: later ones are ignored, as a browser does.
        return true;
      }
    }
    begin = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view path = input;
  std::string_view policy = "default-src 'self' rasu:; script-src 'self'";
  if (auto nl = input.find('\n'); nl != input.npos) {
    path = input.substr(0, nl);
    policy = input.substr(nl + 1);
  }
  const rasu::AssetCatalog& catalog = Catalog();

  std::optional<std::string> key = catalog.Resolve(path);
  rasu::AssetResponse response = catalog.Serve(path, policy);
  if (!key) {
    // Only a missing file below "/integrations/" resolves to nothing (the
    // root page answers everything else): a plain 404 without a policy.
    if (path.find("ntegrations") == path.npos && path.find("%") == path.npos) std::abort();
    if (response.status != 404 || response.csp) std::abort();
    return 0;
  }
  if (catalog.Find(*key) == nullptr) std::abort();
  if (response.status != 200) std::abort();  // every stored file decompresses
  if (response.csp) {
    if (!key->ends_with(".html")) std::abort();
    if (HasScriptSources(policy) && (response.csp->find("'sha256-global'") == std::string::npos ||
                        response.csp->find("'sha256-page'") == std::string::npos)) {
      std::abort();
    }
  }

  (void)rasu::ContentTypeFor(path);
  return 0;
}
