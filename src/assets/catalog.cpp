/*
 * Turns a request address into a stored file and builds the response for it. Resolve reduces the
 * address to a decoded path and tries it against the sorted entries; ServeWithin checks the found
 * key against a folder, decompresses the entry and, for HTML, adds the page's script hashes to the
 * policy. The entries are sorted once in the constructor, and lookups are binary searches relying
 * on that order. The global hashes are views, so the text behind them must outlive the catalog.
 */
#include "assets/catalog.h"

#include <algorithm>

#include "assets/brotli_decode.h"

namespace rasu {

namespace {

constexpr std::string_view kIntegrationsPrefix = "/integrations/";

bool IsHtmlKey(std::string_view key) {
  auto ends_with = [&](std::string_view suffix) {
    if (key.size() < suffix.size()) return false;
    std::string_view tail = key.substr(key.size() - suffix.size());
    // Only ASCII letters are folded, so "/A.HTML" counts as HTML.
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
      return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
    });
  };
  return ends_with(".html") || ends_with(".htm");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes to bytes; a "%" not followed by two hex digits stays as is.
std::string PercentDecode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" stays as written. Decoding is done
    // once: "%2541" gives "%41", not "A".
    if (in[i] == '%' && i + 2 < in.size()) {
      int hi = HexValue(in[i + 1]);
      int lo = HexValue(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  return out;
}

// The path part of a request: without scheme and host when a whole address
// was given, without query and fragment.
std::string_view RequestPath(std::string_view request) {
  std::size_t end = request.find_first_of("?#");
  if (end != std::string_view::npos) request = request.substr(0, end);
  std::size_t scheme = request.find("://");
  if (scheme != std::string_view::npos && request.find('/') > scheme) {
    std::size_t path_start = request.find('/', scheme + 3);
    request = path_start == std::string_view::npos ? std::string_view() : request.substr(path_start);
  }
  return request;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool NameIs(std::string_view directive, std::string_view name) {
  std::vector<std::string_view> tokens = Tokens(directive);
  if (tokens.empty() || tokens[0].size() != name.size()) return false;
  return std::equal(tokens[0].begin(), tokens[0].end(), name.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

struct Directive {
  std::size_t begin;  // offsets into the policy
  std::size_t end;
};

// The first directive of that name (the one a browser obeys).
std::optional<Directive> FindDirective(std::string_view policy, std::string_view name) {
  std::size_t begin = 0;
  // Equality lets the empty piece after a final semicolon be looked at; the next begin then lies
  // past the end and stops the loop.
  while (begin <= policy.size()) {
    std::size_t end = policy.find(';', begin);
    if (end == std::string_view::npos) end = policy.size();
    if (NameIs(policy.substr(begin, end - begin), name)) return Directive{begin, end};
    begin = end + 1;
  }
  return std::nullopt;
}

// The hashes not yet among `listed`, each once, in their order.
std::vector<std::string_view> NewSources(const std::vector<std::string_view>& listed,
                                         const std::vector<std::string_view>& hashes) {
  std::vector<std::string_view> out;
  for (std::string_view h : hashes) {
    if (h.empty()) continue;
    if (std::find(listed.begin(), listed.end(), h) != listed.end()) continue;
    if (std::find(out.begin(), out.end(), h) != out.end()) continue;
    out.push_back(h);
  }
  return out;
}

}  // namespace

std::string AddScriptHashes(std::string_view policy, const std::vector<std::string_view>& hashes) {
  std::string out(policy);
  if (Trim(policy).empty() || hashes.empty()) return out;

  if (auto script = FindDirective(policy, "script-src")) {
    std::string_view body = policy.substr(script->begin, script->end - script->begin);
    std::vector<std::string_view> listed = Tokens(body);
    // Drops the directive's own name; FindDirective matched it, so there is at least one token.
    listed.erase(listed.begin());
    // Insert right after the directive's last source, keeping the rest of
    // the text as it was.
    std::size_t insert_at = script->begin + body.find_last_not_of(" \t\n\r\f") + 1;
    // For "script-src 'self' ;" the last source ends at offset 16, so the hashes go in at 17,
    // before the space.
    std::string added;
    for (std::string_view h : NewSources(listed, hashes)) {
      added += ' ';
      added += h;
    }
    out.insert(insert_at, added);
    return out;
  }

  auto fallback = FindDirective(policy, "default-src");
  // With neither directive the policy is returned unchanged, since adding script-src would begin
  // to limit scripts.
  if (!fallback) return out;
  // A script-src directive replaces default-src for scripts, so the fallback's sources are copied
  // into it, or scripts they allow would be blocked.
  std::vector<std::string_view> sources = Tokens(policy.substr(fallback->begin, fallback->end - fallback->begin));
  sources.erase(sources.begin());
  std::string directive = "script-src";
  for (std::string_view s : sources) {
    directive += ' ';
    directive += s;
  }
  for (std::string_view h : NewSources(sources, hashes)) {
    directive += ' ';
    directive += h;
  }
  // Trailing blanks and semicolons go first so that one separator joins the two: "default-src
  // 'self';" with hash H becomes "default-src 'self'; script-src 'self' H".
  std::string_view base = policy;
  while (!base.empty() && (IsSpace(base.back()) || base.back() == ';')) base.remove_suffix(1);
  return std::string(base) + "; " + directive;
}

AssetCatalog::AssetCatalog(std::vector<Entry> entries, std::vector<std::string_view> global_hashes)
    : entries_(std::move(entries)), global_hashes_(std::move(global_hashes)) {
  // Stable, so of two equal paths the first given stays in front and survives the removal below.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  // Keys are unique; should a key come twice, the first one given wins.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.path == b.path; }),
                 entries_.end());
}

const AssetCatalog::Entry* AssetCatalog::Find(std::string_view path) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const Entry& e, std::string_view key) { return e.path < key; });
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

std::vector<const AssetCatalog::Entry*> AssetCatalog::EntriesUnder(std::string_view prefix) const {
  std::vector<const Entry*> out;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), prefix,
                             [](const Entry& e, std::string_view key) { return e.path < key; });
  // Keys sharing a prefix lie side by side in sorted order, so the walk ends at the first that
  // differs. The prefix is plain text: "/a" also takes in "/ab". The pointers hold only while the
  // catalog lives.
  for (; it != entries_.end() && it->path.substr(0, prefix.size()) == prefix; ++it) out.push_back(&*it);
  return out;
}

std::optional<std::string> AssetCatalog::Resolve(std::string_view request_path) const {
  std::string_view raw = RequestPath(request_path);
  // One final slash is dropped, so "/docs/" tries "/docs", "/docs.html" and "/docs/index.html" in
  // turn; "/" becomes empty and then "/index.html".
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string path = PercentDecode(raw);
  if (path.empty()) path = "index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  // Only exact keys match: "..", NUL bytes and the like never reach
  // anything but the stored files.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (Find(candidate) != nullptr) return candidate;
  }
  // The integration packages (the HWP studio, the proofreading worker and
  // its data) are fetched by scripts: a missing file there must fail as
  // missing, not arrive as the home page's HTML.
  if (path.rfind(kIntegrationsPrefix, 0) == 0) return std::nullopt;
  // Other unknown paths get the home page, not a failure, so "/no/such" resolves to "/index.html"
  // when that is stored.
  if (Find("/index.html") != nullptr) return std::string("/index.html");
  return std::nullopt;
}

std::vector<std::string_view> AssetCatalog::HashesFor(std::string_view path) const {
  std::vector<std::string_view> out = global_hashes_;
  if (const Entry* e = Find(path)) out.insert(out.end(), e->page_hashes.begin(), e->page_hashes.end());
  return out;
}

AssetResponse AssetCatalog::Serve(std::string_view request_path, std::string_view base_csp) const {
  return ServeWithin("/", request_path, base_csp);
}

AssetResponse AssetCatalog::ServeWithin(std::string_view folder, std::string_view request_path,
                                        std::string_view base_csp) const {
  AssetResponse response;
  std::optional<std::string> key = Resolve(request_path);
  // Checked after resolving, so a fallback to a home page outside the folder becomes a 404. The
  // folder is compared as text and needs its final slash to keep out names that merely begin
  // alike.
  if (key && key->rfind(folder, 0) != 0) key.reset();
  if (!key) {
    response.status = 404;
    response.content_type = "text/plain; charset=utf-8";
    response.body = "Not Found";
    return response;
  }
  // Not null, because Resolve answers only keys that Find has found.
  const Entry* entry = Find(*key);
  Result<std::string> body = BrotliDecompress(entry->data, entry->size, entry->original_size);
  // An entry that fails to decompress answers 500 with the error text and no partial content.
  if (!body.ok()) {
    response.status = 500;
    response.content_type = "text/plain; charset=utf-8";
    response.body = *key + ": " + body.error();
    return response;
  }
  response.body = body.take();
  response.content_type = std::string(ContentTypeFor(*key));
  if (IsHtmlKey(*key) && !Trim(base_csp).empty()) response.csp = AddScriptHashes(base_csp, HashesFor(*key));
  return response;
}

}  // namespace rasu
