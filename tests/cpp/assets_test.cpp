// The embedded front end: which stored file a request gets, what policy an
// HTML answer carries, and that the generated catalogue of a small fixture
// export serves its files byte for byte with the right hashes.
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "assets/brotli_decode.h"
#include "assets/catalog.h"
#include "support/memory_catalog.h"
#include "test_dirs.h"

namespace rasu {
namespace {

// script-src stands between two other directives, so a hash added in the wrong place shows up in
// the exact comparison below.
constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval'; style-src 'self' 'unsafe-inline'";

// Builds a script hash source as a policy spells it: quoted, with the padded standard base64 of
// the digest. The 32 digest bytes become 44 characters, and the length macro also counts the
// closing NUL. Computed with libsodium, so the generated hashes are compared with a separate
// calculation.
std::string Sha256Source(std::string_view text) {
  EXPECT_GE(sodium_init(), 0);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

// Lower-case hex, the form the entries' sha256 field is compared with: 32 bytes give 64
// characters, plus one for the NUL.
std::string Sha256Hex(std::string_view text) {
  EXPECT_GE(sodium_init(), 0);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// The four texts differ, so finding one in a policy cannot be a match on another. They are not
// digests of the page bodies; the tests using them check only which hashes are placed where.
const std::string kHomeHash = "'sha256-HOMEHOMEHOMEHOMEHOMEHOMEHOMEHOMEHOMEHOMEHOM='";
const std::string kDashHash = "'sha256-DASHDASHDASHDASHDASHDASHDASHDASHDASHDASHDAS='";
const std::string kGlobalA = "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='";
const std::string kGlobalB = "'sha256-BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB='";

MemoryCatalog SiteCatalog() {
  return MemoryCatalog({{"/index.html", "<h1>home</h1>", {kHomeHash}},
                        {"/dashboard.html", "<h1>dashboard</h1>", {kDashHash}},
                        {"/dashboard/people.html", "<h1>people</h1>", {}},
                        {"/dashboard/people.txt", "0:payload", {}},
                        {"/docs/index.html", "<h1>docs</h1>", {}},
                        {"/교회/소개.html", "<h1>소개</h1>", {}},
                        {"/exact", "exact", {}},
                        {"/exact.html", "exact html", {}},
                        {"/both.html", "both html", {}},
                        {"/both/index.html", "both index", {}},
                        {"/_next/static/chunks/a.js", "a()", {}},
                        {"/font.woff2", std::string("wOF2\0\x01", 6), {}},
                        {"/empty.txt", "", {}},
                        {"/integrations/rhwp/index.html", "<h1>studio</h1>", {}},
                        {"/integrations/proofreading/worker.js", "onmessage=0", {}}},
                       {kGlobalA, kGlobalB});
}

TEST(AssetResolve, RequestPathsReachTheirFileInLookupOrder) {
  MemoryCatalog site = SiteCatalog();
  // Query and fragment are dropped, and percent escapes are decoded before the lookup. One
  // trailing slash is ignored, so /dashboard/ finds /dashboard.html, while /dashboard// falls back
  // to the home page. Names are case-sensitive, and a malformed escape such as %zz is an ordinary
  // miss, not an error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/dashboard/people", "/dashboard/people.html"},
      {"/dashboard/people.txt?_rsc=x", "/dashboard/people.txt"},
      {"/dashboard/people.txt#top", "/dashboard/people.txt"},
      {"/dashboard/", "/dashboard.html"},
      {"/dashboard", "/dashboard.html"},
      {"/dashboard.html", "/dashboard.html"},
      {"/dashboard?tab=care#x", "/dashboard.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/?x=1", "/index.html"},
      {"/%EA%B5%90%ED%9A%8C/%EC%86%8C%EA%B0%9C", "/교회/소개.html"},
      {"/교회/소개", "/교회/소개.html"},
      {"http://rasu.localhost/dashboard/people?_rsc=1", "/dashboard/people.html"},
      // The path as stored wins over path + ".html", which wins over path + "/index.html".
      {"/exact", "/exact"},
      {"/both", "/both.html"},
      // Anything else is the home page.
      {"/nowhere", "/index.html"},
      {"/Dashboard", "/index.html"},
      {"/dashboard//", "/index.html"},
      {"/%zz", "/index.html"},
      // Traversal and NUL reach no file outside the catalogue.
      {"/../etc/passwd", "/index.html"},
      {"/dashboard/..%2F..%2Fetc%2Fpasswd", "/index.html"},
      {"/dashboard%00.html", "/index.html"},
      {"/dashboard/../index.html", "/index.html"},
  };
  for (const auto& [request, key] : cases) {
    EXPECT_EQ(site.catalog.Resolve(request).value_or("<none>"), key) << "request " << request;
  }
}

TEST(AssetServe, UnknownAddressAnswersTheHomePageWithSuccess) {
  MemoryCatalog site = SiteCatalog();
  AssetResponse r = site.catalog.Serve("/does/not/exist", kPolicy);
  // The fallback answers 200, not 404. The policy must hold the home page's own hash, since it
  // belongs to the file served and not to the address asked for.
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<h1>home</h1>");
  EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
  ASSERT_TRUE(r.csp.has_value());
  EXPECT_NE(r.csp->find(kHomeHash), std::string::npos);
}

// Below /integrations/ a miss must stay a miss: with the usual fallback, a request for a script or
// a dictionary would receive the home page's HTML with status 200.
TEST(AssetServe, MissingIntegrationFileAnswersNotFoundInsteadOfTheHomePage) {
  MemoryCatalog site = SiteCatalog();
  // Folder addresses below /integrations/ still find their index.html. The strict rule needs the
  // exact, case-sensitive prefix and something after it, so /integrations/ alone and
  // /integrationsx keep the fallback.
  const std::vector<std::pair<std::string, std::string>> found = {
      {"/integrations/rhwp/index.html", "/integrations/rhwp/index.html"},
      {"/integrations/rhwp", "/integrations/rhwp/index.html"},
      {"/integrations/rhwp/", "/integrations/rhwp/index.html"},
      {"/integrations/proofreading/worker.js?v=2", "/integrations/proofreading/worker.js"},
      // Not below the folder: the usual fallback.
      {"/integrations", "/index.html"},
      {"/integrations/", "/index.html"},
      {"/integrationsx/a.js", "/index.html"},
      {"/Integrations/proofreading/korrv.json", "/index.html"},
  };
  for (const auto& [request, key] : found) {
    EXPECT_EQ(site.catalog.Resolve(request).value_or("<none>"), key) << "request " << request;
  }
  // The rule holds for the decoded path: %69 is the letter i, so that spelling is a 404 too. A
  // path that climbs out with ".." gets no home page either, and scheme, host, query and fragment
  // do not change the outcome.
  for (const std::string request :
       {"/integrations/proofreading/korrv.json", "/integrations/proofreading/ko.aff?x=1", "/integrations/rhwp/missing.js",
        "/integrations/nothing", "/%69ntegrations/proofreading/ko.dic", "/integrations/rhwp/../../index.html",
        "http://rasu.localhost/integrations/rhwp/studio.js#x"}) {
    EXPECT_FALSE(site.catalog.Resolve(request).has_value()) << "request " << request;
    AssetResponse r = site.catalog.Serve(request, kPolicy);
    EXPECT_EQ(r.status, 404) << "request " << request;
    // The 404 body must not carry the home page's text.
    EXPECT_EQ(r.body.find("home"), std::string::npos);
    EXPECT_FALSE(r.csp.has_value());
  }
}

TEST(AssetServe, KitFolderServesOnlyItsOwnFiles) {
  // The kit origin answers from the studio's folder alone: another file, the
  // home page fallback and escapes out of the folder are all 404.
  MemoryCatalog site = SiteCatalog();
  // The folder's index answers under all three spellings, including the one without the trailing
  // slash that the folder argument has.
  for (const std::string request : {"/integrations/rhwp/index.html", "/integrations/rhwp/", "/integrations/rhwp"}) {
    AssetResponse r = site.catalog.ServeWithin("/integrations/rhwp/", request, kPolicy);
    EXPECT_EQ(r.status, 200) << "request " << request;
    EXPECT_EQ(r.body, "<h1>studio</h1>");
    EXPECT_TRUE(r.csp.has_value());
  }
  // These include files that exist elsewhere in the catalogue, so a 404 here comes from the folder
  // limit. The plain and the escaped ".." must end alike, and rhwpx shows that the folder is
  // matched with its closing slash, not as a bare text prefix.
  for (const std::string request :
       {"/", "/dashboard", "/dashboard.html", "/nowhere", "/integrations/proofreading/worker.js",
        "/integrations/rhwp/../../dashboard.html", "/integrations/rhwp/%2E%2E/%2E%2E/dashboard.html",
        "/integrations/rhwpx/index.html", "/integrations/rhwp/missing.js"}) {
    AssetResponse r = site.catalog.ServeWithin("/integrations/rhwp/", request, kPolicy);
    EXPECT_EQ(r.status, 404) << "request " << request;
    EXPECT_FALSE(r.csp.has_value());
  }
  // The whole catalogue is the folder "/".
  EXPECT_EQ(site.catalog.ServeWithin("/", "/dashboard", kPolicy).body, "<h1>dashboard</h1>");
}

// The fallback needs a stored /index.html. Without one an unknown address is a 404, while pages
// that do exist are served as before.
TEST(AssetServe, WithoutRootPageNothingResolves) {
  MemoryCatalog bare({{"/dashboard.html", "<p>d</p>", {}}}, {});
  EXPECT_FALSE(bare.catalog.Resolve("/nowhere").has_value());
  AssetResponse r = bare.catalog.Serve("/nowhere", kPolicy);
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(r.csp.has_value());
  EXPECT_EQ(bare.catalog.Serve("/dashboard", kPolicy).status, 200);
}

TEST(AssetServe, HtmlCarriesAllGlobalHashesAndOnlyItsOwnPageHashes) {
  MemoryCatalog site = SiteCatalog();
  AssetResponse r = site.catalog.Serve("/dashboard", kPolicy);
  ASSERT_TRUE(r.csp.has_value());
  // The whole string is compared, which fixes the order: the policy's own sources, the global
  // hashes in catalogue order, then the page's hashes, all before the semicolon that ends
  // script-src.
  EXPECT_EQ(*r.csp,
            "default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval' " + kGlobalA + " " + kGlobalB + " " +
                kDashHash + "; style-src 'self' 'unsafe-inline'");
  EXPECT_EQ(r.csp->find(kHomeHash), std::string::npos);

  // A page without hashes of its own still gets the global ones, and none from another page.
  AssetResponse people = site.catalog.Serve("/dashboard/people", kPolicy);
  ASSERT_TRUE(people.csp.has_value());
  EXPECT_NE(people.csp->find(kGlobalB), std::string::npos);
  EXPECT_EQ(people.csp->find(kDashHash), std::string::npos);
}

TEST(AssetServe, NonHtmlAnswersHaveNoPolicyAndTheirOwnType) {
  MemoryCatalog site = SiteCatalog();
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/dashboard/people.txt?_rsc=x", "text/plain; charset=utf-8", "0:payload"},
      {"/_next/static/chunks/a.js", "text/javascript; charset=utf-8", "a()"},
      {"/font.woff2", "font/woff2", std::string("wOF2\0\x01", 6)},
      {"/exact", "application/octet-stream", "exact"},
      {"/empty.txt", "text/plain; charset=utf-8", ""},
  };
  for (const auto& [request, type, body] : cases) {
    AssetResponse r = site.catalog.Serve(request, kPolicy);
    EXPECT_EQ(r.status, 200) << request;
    EXPECT_EQ(r.content_type, type) << request;
    EXPECT_EQ(r.body, body) << request;
    EXPECT_FALSE(r.csp.has_value()) << request;
  }
}

TEST(AssetServe, CorruptStoredBytesAnswerAnErrorNotGarbage) {
  std::string good = Compress("<h1>home</h1>");
  std::string truncated = good.substr(0, good.size() / 2);
  std::string garbage = "this is not brotli";
  for (const std::string* bytes : {&truncated, &garbage}) {
    // The entry points straight at the string's bytes, so `truncated` and `garbage` have to
    // outlive the catalogue built on them.
    AssetCatalog::Entry e{"/index.html", reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), {}, 0};
    AssetCatalog broken({e}, {});
    AssetResponse r = broken.Serve("/", kPolicy);
    // The file is found but cannot be unpacked, so the answer is 500 rather than 404 or a partial
    // page.
    EXPECT_EQ(r.status, 500);
    EXPECT_FALSE(r.csp.has_value());
  }
  // A complete stream followed by one extra byte is refused as well.
  std::string trailing = good + "x";
  EXPECT_FALSE(BrotliDecompress(reinterpret_cast<const std::uint8_t*>(trailing.data()), trailing.size()).ok());
  // The third argument, 1, is smaller than the 13 bytes of output and must not cut the result
  // short.
  Result<std::string> ok = BrotliDecompress(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), 1);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), "<h1>home</h1>");
}

TEST(AssetBrotli, StreamedInPiecesGivesTheSameBytesAndStopsAtAFailingSink) {
  std::string big;
  // The multiplication varies the numbers so that the text is not one repeated line. About 65,000
  // lines are needed, which keeps i * 7919 near 520 million, within a 32-bit int.
  for (int i = 0; big.size() < 700 * 1024; ++i) big += "line " + std::to_string(i * 7919 % 100003) + "\n";
  std::string packed = Compress(big);
  const auto* data = reinterpret_cast<const std::uint8_t*>(packed.data());
  std::string joined;
  std::size_t pieces = 0;
  Status whole = BrotliDecompressTo(data, packed.size(), [&](std::string_view piece) {
    EXPECT_LE(piece.size(), 256u * 1024);
    joined += piece;
    ++pieces;
    return Status::Ok();
  });
  ASSERT_TRUE(whole.ok()) << whole.message();
  EXPECT_EQ(joined, big);
  // At most 256 KiB per piece means that 700 KiB needs at least three, so output delivered in one
  // go would fail.
  EXPECT_GE(pieces, 3u);

  // The sink's first error ends the decoding: no second call is made, and the sink's message comes
  // back unchanged.
  int calls = 0;
  Status stopped = BrotliDecompressTo(data, packed.size(), [&](std::string_view) {
    ++calls;
    return Status::Error("disk full");
  });
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.message(), "disk full");

  // Here the sink accepts every piece and the result must still be an error. Pieces already handed
  // over therefore prove nothing until the final status is known.
  std::string truncated = packed.substr(0, packed.size() / 2);
  std::string trailing = packed + "x";
  for (const std::string* bytes : {&truncated, &trailing}) {
    Status bad = BrotliDecompressTo(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(),
                                    [](std::string_view) { return Status::Ok(); });
    EXPECT_FALSE(bad.ok());
  }
}

TEST(AssetPolicy, HashesGoIntoScriptSrcWithoutTouchingTheRest) {
  // 'sha256-X' is listed twice and must be added once.
  const std::vector<std::string_view> hashes = {"'sha256-X'", "'sha256-Y'", "'sha256-X'"};
  // A hash the directive already has is not repeated: with Y present only X is added. Directive
  // names match in any case but only as a whole, so script-src-elem is passed over. The original
  // spacing and semicolons stay, and a policy that ends in a semicolon does not get a second one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"default-src 'self'; script-src 'self'; img-src data:",
       "default-src 'self'; script-src 'self' 'sha256-X' 'sha256-Y'; img-src data:"},
      {"script-src 'self'", "script-src 'self' 'sha256-X' 'sha256-Y'"},
      {"script-src 'self' ;", "script-src 'self' 'sha256-X' 'sha256-Y' ;"},
      {"SCRIPT-SRC 'self'", "SCRIPT-SRC 'self' 'sha256-X' 'sha256-Y'"},
      {"script-src 'sha256-Y' 'self'", "script-src 'sha256-Y' 'self' 'sha256-X'"},
      {"script-src-elem 'none'; script-src 'self'", "script-src-elem 'none'; script-src 'self' 'sha256-X' 'sha256-Y'"},
      // Only the first script-src counts for a browser.
      {"script-src a; script-src b", "script-src a 'sha256-X' 'sha256-Y'; script-src b"},
      // Without script-src the scripts fall back to default-src: keep its sources.
      {"default-src 'self' blob:; img-src *", "default-src 'self' blob:; img-src *; script-src 'self' blob: 'sha256-X' 'sha256-Y'"},
      {"default-src 'self';", "default-src 'self'; script-src 'self' 'sha256-X' 'sha256-Y'"},
      // Nothing restricts scripts: nothing to add.
      {"img-src *", "img-src *"},
      {"", ""},
  };
  for (const auto& [policy, expected] : cases) {
    EXPECT_EQ(AddScriptHashes(policy, hashes), expected) << policy;
  }
  // With no hashes the policy comes back unchanged.
  EXPECT_EQ(AddScriptHashes("script-src 'self'", {}), "script-src 'self'");
}

TEST(AssetServe, EmptyPolicyAddsNoHeader) {
  MemoryCatalog site = SiteCatalog();
  // The page has hashes, yet no policy is made up from them when the caller passes none.
  EXPECT_FALSE(site.catalog.Serve("/dashboard", "").csp.has_value());
}

TEST(AssetContentType, ByExtensionCaseInsensitive) {
  // Only a dot in the last path segment counts, so /dir.js/file has no extension. A final dot with
  // nothing after it and an unknown extension both give the general binary type.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a.html", "text/html; charset=utf-8"},
      {"/a.HTML", "text/html; charset=utf-8"},
      {"/a.js", "text/javascript; charset=utf-8"},
      {"/a.mjs", "text/javascript; charset=utf-8"},
      {"/a.css", "text/css; charset=utf-8"},
      {"/a.json", "application/json; charset=utf-8"},
      {"/a.txt", "text/plain; charset=utf-8"},
      {"/a.wasm", "application/wasm"},
      {"/a.woff2", "font/woff2"},
      {"/a.woff", "font/woff"},
      {"/a.ttf", "font/ttf"},
      {"/a.otf", "font/otf"},
      {"/a.png", "image/png"},
      {"/a.jpg", "image/jpeg"},
      {"/a.jpeg", "image/jpeg"},
      {"/a.svg", "image/svg+xml"},
      {"/a.ico", "image/x-icon"},
      {"/a.zip", "application/zip"},
      {"/a.mcpb", "application/zip"},
      {"/a.gz", "application/gzip"},
      {"/a.dic", "text/plain; charset=utf-8"},
      {"/LICENSE", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
      {"/a.", "application/octet-stream"},
      {"/a.unknown", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(ContentTypeFor(path), type) << path;
}

#ifdef RASU_HAVE_FIXTURE_CATALOG

// The key starts with a slash and is appended to the folder as it is. Binary mode keeps the bytes
// exact for the hash and body comparisons. A file that cannot be opened records a failure and
// returns an empty string, so the test goes on.
std::string ReadFixture(const std::string& key) {
  std::ifstream in(std::string(RASU_SOURCE_DIR) + "/tests/fixtures/web-out" + key, std::ios::binary);
  EXPECT_TRUE(in.good()) << key;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares by content, so a view into the catalogue can match a separately built string.
bool Contains(const std::vector<std::string_view>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// EmbeddedCatalog() here is the generator's output for tests/fixtures/web-out.
TEST(GeneratedCatalog, ServesFixtureFilesByteForByte) {
  const AssetCatalog& c = EmbeddedCatalog();
  // An exact count: adding or removing a fixture file means changing this number.
  EXPECT_EQ(c.size(), 11u);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/", "/index.html"},
      {"/dashboard", "/dashboard.html"},
      {"/dashboard/people", "/dashboard/people.html"},
      {"/dashboard/people.txt?_rsc=abc", "/dashboard/people.txt"},
      {"/docs/", "/docs/index.html"},
      {"/%EA%B5%90%ED%9A%8C/%EC%86%8C%EA%B0%9C", "/교회/소개.html"},
      {"/app.wasm", "/app.wasm"},
      {"/missing", "/index.html"},
  };
  for (const auto& [request, key] : cases) {
    // The expected bodies are read from the fixture folder at run time, so this covers the stored
    // bytes and their decompression together.
    AssetResponse r = c.Serve(request, kPolicy);
    EXPECT_EQ(r.status, 200) << request;
    EXPECT_EQ(r.body, ReadFixture(key)) << request;
    EXPECT_EQ(r.content_type, ContentTypeFor(key)) << request;
  }
  EXPECT_EQ(c.Serve("/app.wasm", kPolicy).content_type, "application/wasm");
  // Identical files share one stored content.
  const AssetCatalog::Entry* a = c.Find("/_next/static/chunks/app.js");
  const AssetCatalog::Entry* b = c.Find("/_next/static/chunks/copy.js");
  ASSERT_TRUE(a && b);
  // Compares the pointers, not the contents: equal bytes stored twice would fail.
  EXPECT_EQ(a->data, b->data);
  // Each entry carries the SHA-256 of its file, in hex.
  for (const auto& [request, key] : cases) {
    // Find is given the stored path and not the request, so the key is used here.
    const AssetCatalog::Entry* e = c.Find(key);
    ASSERT_NE(e, nullptr) << key;
    EXPECT_EQ(e->sha256, Sha256Hex(ReadFixture(key))) << key;
  }
}

TEST(GeneratedCatalog, HashesAreIndependentSha256OfScriptsAndInlineTexts) {
  const AssetCatalog& c = EmbeddedCatalog();
  const std::string app = Sha256Source(ReadFixture("/_next/static/chunks/app.js"));
  const std::string worker = Sha256Source(ReadFixture("/_next/static/chunks/worker.mjs"));
  // The two scripts hashed above account for two of the three global hashes. The exact count
  // catches a script that is left out or listed twice.
  EXPECT_EQ(c.global_hashes().size(), 3u);
  EXPECT_TRUE(Contains(c.global_hashes(), app));
  EXPECT_TRUE(Contains(c.global_hashes(), worker));

  // The text must equal the inline script byte for byte, since a browser hashes exactly what
  // stands between the tags.
  const std::string inline_dashboard = Sha256Source("window.__rasu_fixture = \"대시보드\";");
  const AssetCatalog::Entry* dashboard = c.Find("/dashboard.html");
  ASSERT_NE(dashboard, nullptr);
  ASSERT_EQ(dashboard->page_hashes.size(), 1u);
  EXPECT_EQ(dashboard->page_hashes[0], inline_dashboard);

  const AssetCatalog::Entry* home = c.Find("/index.html");
  ASSERT_NE(home, nullptr);
  // Stops the test before the indexing below could run past the end of a shorter list.
  ASSERT_EQ(home->page_hashes.size(), 5u);
  // The positions are checked too, so the hashes have to keep this order. The ">" inside the
  // string must not be taken for the end of a tag.
  EXPECT_EQ(home->page_hashes[0], Sha256Source("window.__first = \"a > b\";"));
  // "</scrip" only begins like a closing tag. Ending the script there would hash a shorter text
  // and give another value.
  EXPECT_EQ(home->page_hashes[1], Sha256Source("{\"k\":\"</scrip\",\"v\":1}"));

  AssetResponse r = c.Serve("/dashboard", kPolicy);
  ASSERT_TRUE(r.csp.has_value());
  for (const std::string& h : {app, worker, inline_dashboard}) EXPECT_NE(r.csp->find(h), std::string::npos) << h;
  // None of the home page's five hashes may appear in the dashboard's policy, which would
  // otherwise permit scripts that page does not contain.
  for (std::string_view h : home->page_hashes) EXPECT_EQ(r.csp->find(h), std::string::npos) << h;
  EXPECT_FALSE(c.Serve("/dashboard/people.txt", kPolicy).csp.has_value());
}

#endif  // RASU_HAVE_FIXTURE_CATALOG

}  // namespace
}  // namespace rasu
