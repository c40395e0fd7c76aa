// The permission check of page calls, the path scopes with their escapes
// ("..", symbolic links), dialog-picked paths, the shell open pattern and the
// shell program scope.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "support/call.h"
#include "acl/permissions.h"
#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "manifest/config.h"

namespace rasu {
namespace {

namespace fs = std::filesystem;

// Puts questions to Permissions directly, with no page or window behind them: may this command
// run, may this path be touched, may the shell open this target, may it start this program. A
// check answers with an empty optional when the call is allowed and with the refusal text
// otherwise, so has_value() reads as "refused". The path tests use a real folder tree on disk,
// because links and ".." are judged by where the file system takes them. The installer tests first
// lift the platform limits from the permission table. One test goes through a whole Core instead.
std::string Refusal(const std::string& cmd) { return "Command " + cmd + " not allowed by ACL"; }

TEST(CommandCheckTest, GrantedCommandsPassForTheMainWindow) {
  Permissions p;
  for (const char* cmd :
       {"plugin:app|version", "plugin:app|shell_version", "plugin:dialog|message", "plugin:dialog|open",
        "plugin:dialog|save", "plugin:event|listen", "plugin:event|emit_to", "plugin:fs|exists", "plugin:fs|mkdir",
        "plugin:fs|read_file", "plugin:fs|rename", "plugin:fs|open", "plugin:fs|write", "plugin:fs|write_file",
        "plugin:fs|remove", "plugin:fs|stat", "plugin:fs|watch", "plugin:image|new", "plugin:menu|popup",
        "plugin:path|join", "plugin:path|resolve_directory", "plugin:resources|close", "plugin:shell|open",
        "plugin:shell|execute", "plugin:shell|spawn", "plugin:sql|load", "plugin:sql|execute", "plugin:sql|select",
        "plugin:sql|close", "plugin:sql|apply_schema", "plugin:sql|export_encrypted", "plugin:sql|stage_restore",
        "plugin:sql|backup_database",
        "plugin:tray|new", "plugin:updater|check", "plugin:updater|download_and_install",
        "plugin:webview|set_webview_zoom", "plugin:webview|print_document", "plugin:webview|webview_size",
        "plugin:window|close",
        "plugin:window|destroy", "plugin:window|internal_toggle_maximize", "plugin:window|title"}) {
    // A default CallContext counts as a local page in the main window. The later test on remote
    // pages and other windows departs from exactly these defaults.
    EXPECT_EQ(p.CheckCommand(cmd, CallContext{}), std::nullopt) << cmd;
  }
}

TEST(CommandCheckTest, UngrantedCommandsAreRefusedWithTheCommandNamed) {
  Permissions p;
  // The last entries are near misses that pin exact matching of the whole string: no "|" at all,
  // an upper-case plugin name, a trailing blank, a second "|". Others sit next to a granted name,
  // such as webview|print beside the granted webview|print_document, so a prefix match would let
  // them through.
  for (const char* cmd :
       {"plugin:fs|write_text_file", "plugin:fs|create", "plugin:fs|copy_file", "plugin:fs|truncate",
        "plugin:fs|ftruncate", "plugin:fs|seek", "plugin:fs|fstat", "plugin:fs|lstat", "plugin:fs|size",
        "plugin:fs|unwatch", "plugin:shell|kill", "plugin:shell|stdin_write", "plugin:window|set_title",
        "plugin:window|set_size", "plugin:window|set_position", "plugin:window|set_focus", "plugin:window|show",
        "plugin:window|hide", "plugin:window|maximize", "plugin:window|set_fullscreen", "plugin:window|create",
        "plugin:webview|set_webview_size", "plugin:webview|create_webview", "plugin:webview|print",
        "plugin:app|app_hide", "plugin:nope|anything", "plugin:fs|nonexistent", "plugin:fs", "plugin:",
        "plugin:FS|exists", "plugin:fs|exists ", "plugin:sql|load|x"}) {
    EXPECT_EQ(p.CheckCommand(cmd, CallContext{}), Refusal(cmd)) << cmd;
  }
}

TEST(CommandCheckTest, RemotePagesAndOtherWindowsGetNothing) {
  Permissions p;
  CallContext remote;
  // Only the local flag changes here. The window name keeps its default, so the refusal has to
  // come from the flag alone.
  remote.local = false;
  CallContext other;
  other.window = "preview";
  other.webview = "preview";
  // "main2" begins with "main"; comparing window names by prefix would hand it the main window's
  // grants.
  CallContext main_prefix;
  main_prefix.window = "main2";
  main_prefix.webview = "main2";
  for (const CallContext& ctx : {remote, other, main_prefix}) {
    for (const char* cmd : {"plugin:sql|select", "plugin:fs|exists", "plugin:app|version"}) {
      EXPECT_EQ(p.CheckCommand(cmd, ctx), Refusal(cmd)) << cmd << " from " << ctx.window;
    }
  }
}

TEST(CommandCheckTest, ApplicationCommandsAreNeverRefusedByTheTable) {
  // ui is declared before core so that it outlives the Core that receives its address.
  TestUi ui{[](const Json&) {}};
  Core core{Environment{}, &ui, 2};
  for (const char* cmd : {"save_document", "scan_folder_files", "upload_local_photo", "delete_local_photo", "open_document_folder",
                          "delete_document_file", "scan_document_folders", "create_category_folder",
                          "ensure_document_folders", "execute_sqlite_write_transaction"}) {
    Reply r = testing_support::CallAndWait(core, cmd);
    // The commands are called without arguments, so they may well fail for reasons of their own.
    // What counts is that the error, if there is one, does not carry the ACL wording.
    if (!r.ok()) {
      EXPECT_EQ(r.error().find("not allowed by ACL"), std::string::npos) << cmd << ": " << r.error();
    }
  }
  core.Shutdown();
}

// ---------------------------------------------------------------------------
// Path scopes over a throw-away profile and configuration folder.

class ScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/rasu-acl-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    home_ = root_ / "home";
    // The configuration folder lies beside the profile and not below it, so neither scope can
    // cover the other by accident.
    app_ = root_ / "config" / "com.rasu.church";
    outside_ = root_ / "outside";
    for (const fs::path& d : {docs(), docs() / "회의록", app_ / "backups", app_ / "photos" / "album1", outside_,
                              home_ / ".ssh", home_ / "Desktop"}) {
      fs::create_directories(d);
    }
    Touch(outside_ / "secret.txt");
    Touch(home_ / ".ssh" / "id");
    Touch(home_ / "Desktop" / "budget.xlsx");
    Touch(docs() / "회의록" / "a.pdf");
    Touch(app_ / "photos" / "album1" / "p.jpg");
    // The scopes follow from these two folders: the profile comes first and contributes its
    // document folder, the configuration folder comes second.
    perms_.SetPathVariables(home_.string(), app_.string());
  }
  // remove_all deletes symbolic links themselves and does not follow them, so the links the tests
  // create do no harm to the order of removal.
  void TearDown() override { fs::remove_all(root_); }

  fs::path docs() const { return home_ / "라수"; }
  // The parent folder must exist already: ofstream creates no folders, and a failed open would go
  // unnoticed here.
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  bool FsAllowed(const fs::path& p) const { return !perms_.CheckFsPath(p.string()).has_value(); }
  bool AssetAllowed(const fs::path& p) const { return !perms_.CheckAssetPath(p.string()).has_value(); }

  fs::path root_, home_, app_, outside_;
  Permissions perms_;
};

TEST_F(ScopeTest, ConfigAndDocumentFoldersAreInScopeWithEverythingBelow) {
  // Several of these files do not exist, for example session.json and everything under "새 폴더". A
  // path about to be created must pass as well. The last one contains ".." but stays inside:
  // 회의록/../c.pdf comes out as c.pdf in the document folder.
  for (const fs::path& p : {app_, app_ / "rasu.db", app_ / "backups" / "rasu-20250101-000000.db",
                            app_ / "external-calendar" / "session.json", docs(), docs() / "회의록",
                            docs() / "회의록" / "a.pdf", docs() / "새 폴더" / "깊은" / "b.hwp", app_ / "." / "x",
                            docs() / "회의록" / ".." / "c.pdf"}) {
    EXPECT_TRUE(FsAllowed(p)) << p;
  }
}

TEST_F(ScopeTest, PathsThatEscapeTheScopeAreRefused) {
  // The ".." cases start with an allowed prefix and leave it: docs/../.ssh/id is really
  // home/.ssh/id. Comparing the text of the path with the scope folder would accept them.
  const fs::path cases[] = {
      home_ / ".ssh" / "id",
      docs() / ".." / ".ssh" / "id",
      docs() / ".." / ".." / "outside" / "secret.txt",
      app_ / ".." / "other.json",
      home_ / "라수2" / "x",       // a sibling that only shares the name's beginning
      home_ / "Desktop" / "budget.xlsx",
      home_,
      "/etc/passwd",
      "/",
  };
  for (const fs::path& p : cases) {
    // The message quotes the path as the caller wrote it, with its ".." still in place, and not
    // the resolved form.
    EXPECT_EQ(perms_.CheckFsPath(p.string()), "forbidden path: " + p.string()) << p;
  }
  // A relative path, an empty one, and one with a NUL in the middle. System calls stop reading at
  // the NUL, so the last would be checked as one name and opened as another, docs/a. Only the
  // start of the message is compared for these.
  for (const std::string& bad : {std::string("라수/a.pdf"), std::string(), (docs() / "a").string() + '\0' + "b"}) {
    auto refused = perms_.CheckFsPath(bad);
    ASSERT_TRUE(refused.has_value()) << bad;
    EXPECT_EQ(refused->rfind("forbidden path: ", 0), 0u) << *refused;
  }
}

TEST_F(ScopeTest, SymlinksAreJudgedByWhereTheyLead) {
  fs::create_symlink(outside_, docs() / "escape");
  fs::create_symlink(outside_ / "secret.txt", docs() / "secret-link.txt");
  fs::create_symlink(docs() / "회의록", docs() / "inside");
  fs::create_symlink(outside_ / "missing", docs() / "dangling");
  EXPECT_FALSE(FsAllowed(docs() / "escape"));
  EXPECT_FALSE(FsAllowed(docs() / "escape" / "secret.txt"));
  // The file does not exist yet, so the existing part of the path has to be resolved first and the
  // missing rest added to it. The next case does the same with two missing levels.
  EXPECT_FALSE(FsAllowed(docs() / "escape" / "new-file.txt"));
  EXPECT_FALSE(FsAllowed(docs() / "escape" / "new" / "deeper.txt"));
  EXPECT_FALSE(FsAllowed(docs() / "secret-link.txt"));
  // The link's target is missing, but creating a file through the link would put it in the outside
  // folder. A missing target must therefore not be treated as a plain new name in the document
  // folder.
  EXPECT_FALSE(FsAllowed(docs() / "dangling"));
  // ".." after a link applies to the link's target, as the system applies it.
  fs::create_directories(outside_ / "sub");
  fs::create_symlink(outside_ / "sub", docs() / "sublink");
  // Removing "sublink/.." as text would give docs/secret.txt, which is in scope. The system
  // follows the link to outside/sub first, and ".." then leads to outside/secret.txt.
  EXPECT_FALSE(FsAllowed(docs() / "sublink" / ".." / "secret.txt"));
  EXPECT_TRUE(FsAllowed(docs() / "inside" / "a.pdf"));
  // The resolved path names the real file and no longer the link, so a caller that uses it works
  // on the path that was judged.
  EXPECT_EQ(perms_.ResolveFsPath((docs() / "inside" / "a.pdf").string()).value(), (docs() / "회의록" / "a.pdf").string());
}

TEST_F(ScopeTest, SymlinkedProfileFolderStillCoversItsFiles) {
  fs::create_directory_symlink(home_, root_ / "home-link");
  Permissions p;
  // The profile is given through a link this time. Both the scope folder and the requested path
  // have to be resolved before they are compared, otherwise one of the two spellings checked below
  // would be refused.
  p.SetPathVariables((root_ / "home-link").string(), app_.string());
  EXPECT_FALSE(p.CheckFsPath((root_ / "home-link" / "라수" / "회의록" / "a.pdf").string()).has_value());
  EXPECT_FALSE(p.CheckFsPath((docs() / "회의록" / "a.pdf").string()).has_value());
  EXPECT_TRUE(p.CheckFsPath((root_ / "home-link" / ".ssh" / "id").string()).has_value());
}

TEST_F(ScopeTest, UnknownFoldersPutNothingInScope) {
  Permissions p;
  // An empty folder name must drop its scope. Taken as a prefix it would match every path, which
  // is why "/" itself is tried last.
  p.SetPathVariables("", "");
  EXPECT_TRUE(p.CheckFsPath((app_ / "rasu.db").string()).has_value());
  EXPECT_TRUE(p.CheckFsPath((docs() / "회의록" / "a.pdf").string()).has_value());
  EXPECT_TRUE(p.CheckFsPath("/").has_value());
}

TEST_F(ScopeTest, AssetScopeServesOnlyPhotos) {
  EXPECT_TRUE(AssetAllowed(app_ / "photos" / "album1" / "p.jpg"));
  // The album does not exist yet; the asset scope, like the file scope, judges the location and
  // not the presence of the file.
  EXPECT_TRUE(AssetAllowed(app_ / "photos" / "새 앨범" / "q.png"));
  // The database and the document are inside the file scope but not the asset scope, so passing
  // CheckFsPath says nothing about CheckAssetPath.
  for (const fs::path& p : {app_ / "rasu.db", app_ / "photos" / ".." / "rasu.db", docs() / "회의록" / "a.pdf",
                            outside_ / "secret.txt", fs::path("/etc/passwd")}) {
    EXPECT_FALSE(AssetAllowed(p)) << p;
  }
  // The link has a photo's name and lies in the photo folder, yet it is judged by its target.
  fs::create_symlink(outside_ / "secret.txt", app_ / "photos" / "album1" / "leak.jpg");
  EXPECT_FALSE(AssetAllowed(app_ / "photos" / "album1" / "leak.jpg"));
}

TEST_F(ScopeTest, DialogPickedPathsJoinBothScopesUntilTheEnd) {
  const fs::path file = home_ / "Desktop" / "budget.xlsx";
  const fs::path sibling = home_ / "Desktop" / "other.xlsx";
  Touch(sibling);
  EXPECT_FALSE(FsAllowed(file));
  EXPECT_FALSE(AssetAllowed(file));
  // The flag is false for a single file: the grant covers this one path in both scopes, not its
  // siblings, its folder or a longer name such as budget.xlsxx. Picks add up in perms_, so the
  // grants made further down come on top of this one.
  perms_.AllowPickedPath(file.string(), false);
  EXPECT_TRUE(FsAllowed(file));
  EXPECT_TRUE(AssetAllowed(file));
  EXPECT_FALSE(FsAllowed(sibling));
  EXPECT_FALSE(FsAllowed(home_ / "Desktop"));
  EXPECT_FALSE(FsAllowed(file.string() + "x"));

  // A save target that does not exist yet, picked through a symlinked folder.
  fs::create_directory_symlink(outside_, home_ / "out-link");
  // The pick is remembered by its resolved location: home/out-link/export.rasubak becomes
  // outside/export.rasubak, and the check below asks for it under that name.
  perms_.AllowPickedPath((home_ / "out-link" / "export.rasubak").string(), false);
  EXPECT_TRUE(FsAllowed(outside_ / "export.rasubak"));
  EXPECT_FALSE(FsAllowed(outside_ / "secret.txt"));

  // A picked folder brings everything below it, not its neighbours.
  perms_.AllowPickedPath((root_ / "outside" / "sub").string(), true);
  EXPECT_TRUE(FsAllowed(outside_ / "sub" / "a" / "b.txt"));
  EXPECT_FALSE(FsAllowed(outside_ / "sub2"));
}

// ---------------------------------------------------------------------------
// Shell: the open pattern and the program scope.

TEST(ShellOpenTest, OnlyWebAddressesAndTheConnectorFileOpen) {
  Permissions p;
  // Web addresses need a lower-case http or https, something after "://", and no whitespace,
  // Unicode spaces included, while other non-ASCII text such as 한글 passes. The connector file
  // needs an absolute path ending exactly in its folder and name. Both slash styles work after a
  // drive letter, blanks in parent folders are accepted, line breaks are not. "comxrasuxchurch"
  // shows that the dots are literal, and the path directly below "/" shows that a parent folder is
  // required.
  const std::pair<std::string, bool> cases[] = {
      {"https://example.org/a b", false},
      {"https://example.org/a%20b", true},
      {"https://example.org/search?q=%ED%95%9C&x=1", true},
      {"http://example.org", true},
      {"rasu://localhost/dashboard", false},
      {"https://", false},
      {"https://example.org/\tx", false},
      {"https://example.org/\nx", false},
      {"https://example.org/\xC2\xA0x", false},      // no-break space
      {"https://example.org/\xE3\x80\x80x", false},  // ideographic space
      {"https://example.org/한글", true},
      {"HTTPS://example.org", false},
      {"ftp://example.org", false},
      {"mailto:office@example.org", false},
      {"tel:010-1234-5678", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"/home/u/.config/com.rasu.church/external-calendar/rasu-calendar.mcpb", true},
      {"/home/u/my docs/com.rasu.church/external-calendar/rasu-calendar.mcpb", true},
      {"C:\\Users\\u\\AppData\\Roaming\\com.rasu.church\\external-calendar\\rasu-calendar.mcpb", true},
      {"C:/Users/u/AppData/Roaming/com.rasu.church/external-calendar/rasu-calendar.mcpb", true},
      {"/home/u/.config/com.rasu.church/external-calendar/install-codex-calendar.ps1", false},
      {"/home/u/.config/com.rasu.church/external-calendar/rasu-calendar.mcpb.sh", false},
      {"/home/u/.config/comxrasuxchurch/external-calendar/rasu-calendar.mcpb", false},
      {"/home/u/\n/com.rasu.church/external-calendar/rasu-calendar.mcpb", false},
      {"home/u/com.rasu.church/external-calendar/rasu-calendar.mcpb", false},
      {"/com.rasu.church/external-calendar/rasu-calendar.mcpb", false},
      {"", false},
  };
  for (const auto& [target, allowed] : cases) {
    EXPECT_EQ(!p.CheckShellOpen(target).has_value(), allowed) << target;
  }
}

TEST(ShellOpenTest, VeryLongAddressIsJudgedWithoutExhaustingTheStack) {
  Permissions p;
  // The address has 1,048,576 letters after the host. A matcher that recurses per character, as
  // some std::regex implementations do, would run out of stack here.
  EXPECT_FALSE(p.CheckShellOpen("https://example.org/" + std::string(1 << 20, 'a')).has_value());
  // The only forbidden character is the very last one, so the answer requires reading the whole
  // address.
  EXPECT_TRUE(p.CheckShellOpen("https://example.org/" + std::string(1 << 20, 'a') + " ").has_value());
}

const char kCodexScript[] = "C:\\Users\\u\\AppData\\Roaming\\com.rasu.church\\external-calendar\\install-codex-calendar.ps1";
const char kClaudeBundle[] = "C:\\Users\\u\\AppData\\Roaming\\com.rasu.church\\external-calendar\\rasu-calendar.mcpb";

// The tests edit this list by position: "Bypass" is at index 3 and the script at index 5.
Json CodexArgs(const std::string& script) {
  return Json::array({"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File", script});
}

TEST(ShellProgramTest, WindowsOnlyInstallersAndUnnamedProgramsAreRefusedHere) {
  Permissions p;
  // The arguments are the valid ones, so the platform limit of the entry is what refuses it.
  // InstallerScopeTest lifts that limit and sees the same arguments accepted.
  EXPECT_TRUE(p.CheckShellProgram("install-codex-calendar", CodexArgs(kCodexScript)).has_value());
  EXPECT_TRUE(p.CheckShellProgram("install-claude-calendar", Json::array({kClaudeBundle})).has_value());
  // A program is requested by the name of its scope entry. powershell.exe and claude-desktop.exe
  // are what the entries start, but asking for them directly is refused.
  for (const char* program : {"sh", "powershell.exe", "/bin/sh", "claude-desktop.exe", ""}) {
    EXPECT_EQ(p.CheckShellProgram(program, Json::array({"-c", "true"})),
              std::string("program ") + program + " is not allowed by the shell scope");
  }
}

// The argument rules of the installer entries, on a table whose installer
// sets apply on every platform.
class InstallerScopeTest : public ::testing::Test {
 protected:
  static AppConfig AllPlatforms() {
    AppConfig c = CompiledConfig();
    for (auto& [key, grants] : c.acl.allowed) {
      // A grant with an empty platform list applies everywhere. The change is made on the local
      // copy of the configuration.
      for (Grant& g : grants) g.platforms.clear();
    }
    return c;
  }
  bool Execute(const Json& args) const { return p_.ResolveShellProgram("execute", "install-codex-calendar", args).ok(); }
  // config_ has to stay declared before p_: members are initialised in declaration order, and p_
  // is built from config_.
  AppConfig config_ = AllPlatforms();
  Permissions p_{config_};
};

TEST_F(InstallerScopeTest, CodexInstallerRunsPowershellWithTheFixedArgumentsAndTheScript) {
  auto r = p_.ResolveShellProgram("execute", "install-codex-calendar", CodexArgs(kCodexScript));
  ASSERT_TRUE(r.ok()) << r.error();
  // The executable comes from the scope entry; the page supplied only the entry's name and the
  // arguments.
  EXPECT_EQ(r.value().program, "powershell.exe");
  EXPECT_EQ(r.value().args, (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                                      "-File", kCodexScript}));
  EXPECT_TRUE(Execute(CodexArgs("D:/data/com.rasu.church/external-calendar/install-codex-calendar.ps1")));
}

TEST_F(InstallerScopeTest, CodexInstallerRefusesOtherScriptsAndArgumentLists) {
  const std::string folder = "C:\\Users\\u\\AppData\\Roaming\\com.rasu.church\\external-calendar\\";
  // Each script differs from the accepted one in a single respect: file name, missing or wrong
  // folder, a line break inside or at the end, no drive letter, or text after the extension. The
  // trailing line break matters because "$" in some regex dialects also matches just before it.
  for (const std::string& script : std::vector<std::string>{
           folder + "other.ps1", "C:\\Users\\u\\external-calendar\\install-codex-calendar.ps1",
        "C:\\Users\\u\\com.rasu.church\\x\\install-codex-calendar.ps1",
        "C:\\Users\\u\n\\com.rasu.church\\external-calendar\\install-codex-calendar.ps1",
        folder + "install-codex-calendar.ps1\n", "/home/u/com.rasu.church/external-calendar/install-codex-calendar.ps1",
        folder + "install-codex-calendar.ps1 -Evil"}) {
    EXPECT_FALSE(Execute(CodexArgs(script))) << script;
  }
  Json missing = CodexArgs(kCodexScript);
  // Drops the script and leaves five arguments; the list must match in length as well as in
  // content.
  missing.erase(5);
  EXPECT_FALSE(Execute(missing));
  Json extra = CodexArgs(kCodexScript);
  extra.push_back("-Extra");
  EXPECT_FALSE(Execute(extra));
  Json changed = CodexArgs(kCodexScript);
  changed[3] = "Unrestricted";
  EXPECT_FALSE(Execute(changed));
  // Arguments that are not strings have to end in a refusal, not in an exception from the JSON
  // conversion.
  EXPECT_FALSE(Execute(Json::array({1, 2})));
  // The entry belongs to execute only; spawn has the Claude entry.
  EXPECT_FALSE(p_.ResolveShellProgram("spawn", "install-codex-calendar", CodexArgs(kCodexScript)).ok());
}

TEST_F(InstallerScopeTest, ClaudeInstallerSpawnsWithTheBundlePathOnly) {
  auto r = p_.ResolveShellProgram("spawn", "install-claude-calendar", Json::array({kClaudeBundle}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().program, "claude-desktop.exe");
  EXPECT_EQ(r.value().args, std::vector<std::string>{kClaudeBundle});
  // This script is valid for the other entry, so the argument rule belongs to the entry and is not
  // shared between them.
  EXPECT_FALSE(p_.ResolveShellProgram("spawn", "install-claude-calendar", Json::array({kCodexScript})).ok());
  EXPECT_FALSE(p_.ResolveShellProgram("spawn", "install-claude-calendar", Json::array()).ok());
  // The same bundle path was accepted for spawn above; an entry counts only for its own command.
  EXPECT_FALSE(p_.ResolveShellProgram("execute", "install-claude-calendar", Json::array({kClaudeBundle})).ok());
}

}  // namespace
}  // namespace rasu
