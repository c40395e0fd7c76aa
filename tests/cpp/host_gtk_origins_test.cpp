// Address rules of the app window: which navigations stay in the web view,
// which go to the system browser, and how asset addresses map to files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host_gtk/origins.h"

namespace rasu::host {
namespace {

// Each row gives JudgeNavigation one address and the verdict it must return. Scheme and host match
// in either letter case, but the host must match whole: "localhostx" and "localhost.evil.example"
// both begin with the app's host and are refused. Web addresses go to the browser, and the
// remaining schemes and the empty string are refused.
TEST(AppWindowNavigation, OnlyTheAppsOwnPagesLoadAndHttpGoesOutside) {
  struct Case {
    const char* uri;
    NavigationVerdict verdict;
  };
  // A blob address is judged by the origin inside it. The app's own blobs load, while a blob of
  // the kit origin is refused although the kit's pages themselves may load.
  const Case cases[] = {
      {"rasu://localhost/dashboard", NavigationVerdict::kAllow},
      {"rasu://localhost", NavigationVerdict::kAllow},
      {"RASU://LOCALHOST/dashboard?tab=1#x", NavigationVerdict::kAllow},
      {"about:blank", NavigationVerdict::kAllow},
      {"about:srcdoc", NavigationVerdict::kAllow},
      {"blob:rasu://localhost/1f0e", NavigationVerdict::kAllow},
      // The HWP studio's frame, served from the kit origin.
      {"rasu://kit/integrations/rhwp/index.html", NavigationVerdict::kAllow},
      {"rasu://kitx/integrations/rhwp/index.html", NavigationVerdict::kRefuse},
      {"rasu://kit.evil.example/", NavigationVerdict::kRefuse},
      {"blob:rasu://kit/1f0e", NavigationVerdict::kRefuse},
      // Look-alikes of the app origin are other origins.
      {"rasu://localhost.evil.example/dashboard", NavigationVerdict::kRefuse},
      {"rasu://localhostx/", NavigationVerdict::kRefuse},
      {"rasu://other/dashboard", NavigationVerdict::kRefuse},
      {"blob:https://example.com/1f0e", NavigationVerdict::kRefuse},
      {"https://example.com/", NavigationVerdict::kOpenOutside},
      {"HTTP://example.com/", NavigationVerdict::kOpenOutside},
      {"rasu-asset://localhost/%2Fetc%2Fpasswd", NavigationVerdict::kRefuse},
      {"file:///etc/passwd", NavigationVerdict::kRefuse},
      {"mailto:office@example.com", NavigationVerdict::kRefuse},
      {"data:text/html,<p>x</p>", NavigationVerdict::kRefuse},
      {"javascript:alert(1)", NavigationVerdict::kRefuse},
      {"", NavigationVerdict::kRefuse},
  };
  for (const auto& c : cases) EXPECT_EQ(JudgeNavigation(c.uri), c.verdict) << c.uri;
}

TEST(AppWindowAssets, AssetAddressesNameAbsoluteFilesAndMalformedOnesNothing) {
  struct Case {
    const char* uri;
    // nullopt means that the address names no file at all, which stays distinct from a path that
    // turns out not to exist.
    std::optional<std::string> path;
  };
  // Query and fragment are cut before percent-decoding, so "?v=2" is dropped while "%3F" becomes a
  // question mark in the file name. The spellings "/%2Fhome", "//home" and "/home" all give
  // "/home". An empty path, an encoded NUL, a cut-off escape such as "%2" and non-hex digits give
  // nullopt.
  const Case cases[] = {
      {"rasu-asset://localhost/%2Fhome%2Fu%2Fphotos%2Fa%201.jpg", "/home/u/photos/a 1.jpg"},
      {"rasu-asset://localhost/%2Fhome%2Fu%2F%EC%82%AC%EC%A7%84.png", "/home/u/사진.png"},
      {"rasu-asset://localhost//home/u/a.jpg", "/home/u/a.jpg"},
      {"rasu-asset://localhost/home/u/a.jpg", "/home/u/a.jpg"},
      {"rasu-asset://localhost/%2Fa.jpg?v=2#top", "/a.jpg"},
      {"rasu-asset://localhost/%2Fa%3Fb.jpg", "/a?b.jpg"},
      {"rasu-asset://localhost/", std::nullopt},
      {"rasu-asset://localhost", std::nullopt},
      {"rasu-asset://localhost/%2Fa%00.jpg", std::nullopt},
      {"rasu-asset://localhost/%2Fa%2", std::nullopt},
      {"rasu-asset://localhost/%zz", std::nullopt},
      {"rasu-asset://elsewhere/%2Fa.jpg", std::nullopt},
      {"rasu://localhost/%2Fa.jpg", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AssetFilePath(c.uri), c.path) << c.uri;
}

// Only the fragment is dropped here. An address without a path gets "/", also in front of a query,
// so "?x=1" becomes "/?x=1".
TEST(AppWindowAssets, AppAddressesKeepTheirQueryForTheCatalogue) {
  EXPECT_EQ(AppRequestPath("rasu://localhost/dashboard/people.txt?_rsc=1#x"), "/dashboard/people.txt?_rsc=1");
  EXPECT_EQ(AppRequestPath("rasu://localhost"), "/");
  EXPECT_EQ(AppRequestPath("rasu://localhost?x=1"), "/?x=1");
  EXPECT_EQ(AppRequestPath("rasu://elsewhere/dashboard"), std::nullopt);
  EXPECT_EQ(AppUrl("/dashboard"), "rasu://localhost/dashboard");
}

TEST(AppWindowAssets, KitAddressesAreNotAppAddresses) {
  // Both hosts of the app scheme are served, each as its own origin.
  EXPECT_EQ(KitRequestPath("rasu://kit/integrations/rhwp/index.html?renderer=canvas2d#x"),
            "/integrations/rhwp/index.html?renderer=canvas2d");
  EXPECT_EQ(KitRequestPath("RASU://KIT"), "/");
  EXPECT_EQ(KitRequestPath("rasu://localhost/integrations/rhwp/index.html"), std::nullopt);
  // "kitchen" starts with "kit", so comparing only the start of the host would wrongly accept it.
  EXPECT_EQ(KitRequestPath("rasu://kitchen/integrations/rhwp/index.html"), std::nullopt);
  EXPECT_EQ(AppRequestPath("rasu://kit/dashboard"), std::nullopt);
  EXPECT_FALSE(IsAppUri("rasu://kit/integrations/rhwp/index.html"));
  EXPECT_TRUE(IsKitUri("rasu://kit/integrations/rhwp/index.html"));
}

}  // namespace
}  // namespace rasu::host
