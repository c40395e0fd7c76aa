// The fonts the app gives fontconfig: which configuration ours reads first,
// the file's text (read back by fontconfig: the style sheets' first
// families come out of substitution alone, the generic ones as the system
// configures them), and the folder of fonts copied once, whole, per
// contents, also when a rename fails.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_gtk/bundled_fonts.h"
#include "platform/os_error.h"
#include "support/failing_ops.h"
#include "support/memory_catalog.h"

namespace rasu::host {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class BundledFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rasu-fonts-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    root_ = base_ + "/webview/fonts";
  }
  void TearDown() override { fs::remove_all(base_); }

  std::string base_;
  std::string root_;
};

TEST(BundledFontsRules, BaseFontconfigKeepsAForeignFileAndDropsTheAppsOwn) {
  struct Case {
    const char* current;
    const char* root;
    const char* expected;
  } cases[] = {
      {"", "/home/u/.config/app/webview/fonts", "fonts.conf"},
      {"/etc/custom/fonts.conf", "/home/u/.config/app/webview/fonts", "/etc/custom/fonts.conf"},
      {"/home/u/.config/app/webview/fonts/fonts.conf", "/home/u/.config/app/webview/fonts", "fonts.conf"},
      {"/home/u/.config/app/webview/fonts/fonts.conf", "/home/u/.config/app/webview/fonts/", "fonts.conf"},
      // Only a file inside the folder is the app's own, not a sibling's.
      {"/home/u/.config/app/webview/fonts2/fonts.conf", "/home/u/.config/app/webview/fonts",
       "/home/u/.config/app/webview/fonts2/fonts.conf"},
      {"relative.conf", "/r", "relative.conf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseFontconfig(c.current, c.root), c.expected) << c.current << " in " << c.root;
  }
}

TEST(BundledFontsRules, FontconfigTextIncludesTheBaseThenAddsTheFolderEscaped) {
  std::string text = FontconfigText("fonts.conf", "/home/a&b/<x>/\"q\"/'s'");
  EXPECT_NE(text.find("<include ignore_missing=\"yes\">fonts.conf</include>"), std::string::npos) << text;
  EXPECT_NE(text.find("<dir>/home/a&amp;b/&lt;x&gt;/&quot;q&quot;/&apos;s&apos;</dir>"), std::string::npos) << text;
  EXPECT_LT(text.find("<include"), text.find("<dir>"));
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find("</fontconfig>\n"), std::string::npos);
}

// The families fontconfig's substitution leaves in a pattern naming `family`,
// under the configuration in `conf`.
std::vector<std::string> SubstitutedFamilies(const std::string& conf, const char* family) {
  FcConfig* config = FcConfigCreate();
  std::vector<std::string> families;
  if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue)) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      families.emplace_back(reinterpret_cast<const char*>(name));
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return families;
}

TEST_F(BundledFontsTest, TheStyleSheetsFirstFamiliesAreLookedUpAloneAndTheGenericOnesAsConfigured) {
  // A base configuration of the test's own: a user's strong preference for
  // the UI font, and a generic family with a list.
  fs::create_directories(root_);
  std::ofstream(root_ + "/base.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                         "  <alias binding=\"strong\"><family>system-ui</family>"
                                         "<prefer><family>Chosen UI</family></prefer></alias>\n"
                                         "  <match target=\"pattern\"><test qual=\"all\" name=\"family\" compare=\"not_eq\">"
                                         "<string>sans-serif</string></test><edit name=\"family\" mode=\"append_last\">"
                                         "<string>sans-serif</string></edit></match>\n"
                                         "  <alias><family>sans-serif</family>"
                                         "<prefer><family>First Sans</family><family>Second Sans</family></prefer></alias>\n"
                                         "</fontconfig>\n";
  ASSERT_TRUE(WriteFontconfig(root_, root_ + "/base.conf").ok());
  struct Case {
    const char* family;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"-apple-system", {"-apple-system"}},
      {"BlinkMacSystemFont", {"BlinkMacSystemFont"}},
      // The strongly preferred font stays first, and alone.
      {"system-ui", {"Chosen UI"}},
      // Generic and other families keep what the configuration gives them.
      {"sans-serif", {"First Sans", "Second Sans", "sans-serif"}},
      {"Pretendard", {"Pretendard", "First Sans", "Second Sans", "sans-serif"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstitutedFamilies(root_ + "/fonts.conf", c.family), c.expected) << c.family;
  }
  // Without the rules the first three would carry the generic list too.
  EXPECT_EQ(SubstitutedFamilies(root_ + "/base.conf", "-apple-system").size(), 4u);
}

TEST_F(BundledFontsTest, TheFontconfigFileAddsTheCurrentFolderAndIsRewrittenOnlyWhenItDiffers) {
  Result<std::string> conf = WriteFontconfig(root_, "fonts.conf");
  ASSERT_TRUE(conf.ok()) << conf.error();
  EXPECT_EQ(conf.value(), root_ + "/fonts.conf");
  EXPECT_EQ(ReadAll(conf.value()), FontconfigText("fonts.conf", root_ + "/current"));
  struct stat before {};
  ASSERT_EQ(::stat(conf.value().c_str(), &before), 0);
  ASSERT_TRUE(WriteFontconfig(root_, "fonts.conf").ok());
  struct stat same {};
  ASSERT_EQ(::stat(conf.value().c_str(), &same), 0);
  EXPECT_EQ(same.st_ino, before.st_ino) << "the same text is not written again";
  ASSERT_TRUE(WriteFontconfig(root_, "/etc/other.conf").ok());
  EXPECT_EQ(ReadAll(conf.value()), FontconfigText("/etc/other.conf", root_ + "/current"));
  EXPECT_EQ(Names(root_), (std::set<std::string>{"fonts.conf"}));
}

TEST_F(BundledFontsTest, CopiesOnlyTheStoredFontsAndOnlyOnce) {
  MemoryCatalog site({{"/index.html", "<h1>home</h1>", {}},
                      {"/_fonts/A.ttf", std::string("font A\0bytes", 12), {}},
                      {"/_fonts/B.ttf", std::string(100000, 'b'), {}},
                      {"/_next/static/x.js", "js", {}}},
                     {});
  Status installed = InstallBundledFonts(site.catalog, root_);
  ASSERT_TRUE(installed.ok()) << installed.message();
  const std::string current = root_ + "/current";
  EXPECT_EQ(Names(current), (std::set<std::string>{"A.ttf", "B.ttf", ".contents"}));
  EXPECT_EQ(ReadAll(current + "/A.ttf"), std::string("font A\0bytes", 12));
  EXPECT_EQ(ReadAll(current + "/B.ttf"), std::string(100000, 'b'));
  EXPECT_EQ(Names(root_), (std::set<std::string>{"current"}));

  // The next start finds the same contents and copies nothing.
  std::ofstream(current + "/marker") << "kept";
  ASSERT_TRUE(InstallBundledFonts(site.catalog, root_).ok());
  EXPECT_TRUE(fs::exists(current + "/marker"));
}

TEST_F(BundledFontsTest, TheBuildsDigestsNameTheContentsAndTheStoredBytesAreNotRead) {
  MemoryCatalog site({{"/_fonts/A.ttf", "font A", {}}}, {});
  AssetCatalog::Entry stored = *site.catalog.Find("/_fonts/A.ttf");
  const std::string digest_a(64, 'a');
  const std::string digest_b(64, 'b');
  stored.sha256 = digest_a;
  ASSERT_TRUE(InstallBundledFonts(AssetCatalog({stored}, {}), root_).ok());
  EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "font A");

  // The same digest over bytes that are no brotli at all: the start finds
  // its contents by the digest and never reads them.
  std::string garbage(stored.size, '\xff');
  AssetCatalog::Entry unread = stored;
  unread.data = reinterpret_cast<const std::uint8_t*>(garbage.data());
  Status kept = InstallBundledFonts(AssetCatalog({unread}, {}), root_);
  ASSERT_TRUE(kept.ok()) << kept.message();
  EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "font A");

  // Another digest is other contents: they are copied (and these fail).
  unread.sha256 = digest_b;
  EXPECT_FALSE(InstallBundledFonts(AssetCatalog({unread}, {}), root_).ok());
  stored.sha256 = digest_b;
  ASSERT_TRUE(InstallBundledFonts(AssetCatalog({stored}, {}), root_).ok());
  EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "font A");
}

TEST_F(BundledFontsTest, OtherContentsReplaceTheFolderAndLeftoversGo) {
  MemoryCatalog v1({{"/_fonts/A.ttf", "version 1", {}}, {"/_fonts/Old.ttf", "dropped later", {}}}, {});
  MemoryCatalog v2({{"/_fonts/A.ttf", "version 2", {}}}, {});
  ASSERT_TRUE(InstallBundledFonts(v1.catalog, root_).ok());
  // Left behind by an interrupted start, and a file that is not the app's.
  fs::create_directories(root_ + "/.tmp-99999");
  fs::create_directories(root_ + "/.old-99999");
  std::ofstream(root_ + "/fonts.conf.tmp-99999") << "half";
  std::ofstream(root_ + "/notes.txt") << "someone else's";

  Status replaced = InstallBundledFonts(v2.catalog, root_);
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  EXPECT_EQ(Names(root_ + "/current"), (std::set<std::string>{"A.ttf", ".contents"}));
  EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "version 2");
  EXPECT_EQ(Names(root_), (std::set<std::string>{"current", "notes.txt"}));
}

TEST_F(BundledFontsTest, AFailedCopyKeepsTheFolderThatWasThere) {
  MemoryCatalog none({{"/index.html", "<h1>home</h1>", {}}}, {});
  EXPECT_FALSE(InstallBundledFonts(none.catalog, root_).ok());

  MemoryCatalog good({{"/_fonts/A.ttf", "good", {}}}, {});
  ASSERT_TRUE(InstallBundledFonts(good.catalog, root_).ok());
  // Another build whose second file does not decompress.
  std::string garbage = "not brotli at all";
  std::vector<AssetCatalog::Entry> entries = {
      *good.catalog.Find("/_fonts/A.ttf"),
      {"/_fonts/B.ttf", reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size(), {}, 8}};
  AssetCatalog bad(std::move(entries), {});
  Status failed = InstallBundledFonts(bad, root_);
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.message().find("/_fonts/B.ttf"), std::string::npos) << failed.message();
  EXPECT_EQ(Names(root_), (std::set<std::string>{"current"}));
  EXPECT_EQ(Names(root_ + "/current"), (std::set<std::string>{"A.ttf", ".contents"}));
  EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "good");

  // A root that cannot be a folder.
  std::ofstream(base_ + "/file") << "x";
  EXPECT_FALSE(InstallBundledFonts(good.catalog, base_ + "/file/fonts").ok());
  EXPECT_FALSE(WriteFontconfig(base_ + "/file/fonts", "fonts.conf").ok());
}

TEST_F(BundledFontsTest, AFailedRenameKeepsTheFolderAndTheFileThatWereThere) {
  using testing_support::FailingOps;
  MemoryCatalog good({{"/_fonts/A.ttf", "good", {}}}, {});
  MemoryCatalog other({{"/_fonts/A.ttf", "other", {}}}, {});
  ASSERT_TRUE(InstallBundledFonts(good.catalog, root_).ok());
  Result<std::string> conf = WriteFontconfig(root_, "fonts.conf");
  ASSERT_TRUE(conf.ok()) << conf.error();
  const std::string conf_text = ReadAll(conf.value());
  // The old folder stepping aside, then the new one taking its place (the
  // old one comes back).
  for (int nth : {1, 2}) {
    FailingOps ops(FailingOps::Op::kRename, nth, EIO);
    ScopedFileOps scoped(&ops);
    Status failed = InstallBundledFonts(other.catalog, root_);
    ASSERT_FALSE(failed.ok()) << nth;
    EXPECT_NE(failed.message().find(OsErrorText(EIO)), std::string::npos) << failed.message();
    EXPECT_EQ(Names(root_), (std::set<std::string>{"current", "fonts.conf"})) << nth;
    EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "good") << nth;
  }
  {
    FailingOps ops(FailingOps::Op::kRename, 1, ENOSPC);
    ScopedFileOps scoped(&ops);
    Result<std::string> failed = WriteFontconfig(root_, "/etc/other.conf");
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find(OsErrorText(ENOSPC)), std::string::npos) << failed.error();
  }
  EXPECT_EQ(ReadAll(conf.value()), conf_text);
  EXPECT_EQ(Names(root_), (std::set<std::string>{"current", "fonts.conf"}));
  // Once renames work again the other fonts go in.
  ASSERT_TRUE(InstallBundledFonts(other.catalog, root_).ok());
  EXPECT_EQ(ReadAll(root_ + "/current/A.ttf"), "other");
}

}  // namespace
}  // namespace rasu::host
