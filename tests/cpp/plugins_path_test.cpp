// The path plugin: well-known folders by number or name, and the lexical
// operations pages use to build file paths.
#include "plugins_fixture.h"

namespace rasu {
namespace {

using plugins_testing::PluginsTest;
using PathTest = PluginsTest;

TEST_F(PathTest, AppConfigAndHomeResolveByNumberOrName) {
  // The number 13 and both spellings of the name must give the same folder, so the first letter's
  // case does not matter.
  for (const Json& dir : {Json(13), Json("appConfig"), Json("AppConfig")}) {
    Reply r = Call("plugin:path|resolve_directory", {{"directory", dir}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), app_config_.string());
    EXPECT_TRUE(r.value().get<std::string>().ends_with("/com.rasu.church"));
  }
  // Number 21 is the home folder itself and 3 the .config folder inside it. An extra "path" is
  // appended to the folder found.
  EXPECT_EQ(Call("plugin:path|resolve_directory", {{"directory", 21}}).value(), home_.string());
  EXPECT_EQ(Call("plugin:path|resolve_directory", {{"directory", 3}}).value(), (home_ / ".config").string());
  EXPECT_EQ(Call("plugin:path|resolve_directory", {{"directory", 13}, {"path", "backups"}}).value(),
            (app_config_ / "backups").string());
  // None of these may fall back to a folder: numbers outside the known ones, an unknown name,
  // null, and 13.5, which must not be cut down to 13.
  for (const Json& bad : {Json(0), Json(24), Json("nowhere"), Json(nullptr), Json(13.5)}) {
    EXPECT_FALSE(Call("plugin:path|resolve_directory", {{"directory", bad}}).ok()) << bad.dump();
  }
}

TEST_F(PathTest, UserFoldersComeFromUserDirsOrAreUnknown) {
  // Asked before user-dirs.dirs exists. The same question succeeds below, so a failed lookup must
  // not be remembered.
  EXPECT_EQ(Call("plugin:path|resolve_directory", {{"directory", 18}}).error(), "unknown path");
  // The reader has to skip the comment line, expand $HOME inside the quotes and drop the trailing
  // slash: "/srv/docs/" is answered as "/srv/docs".
  plugins_testing::WriteFile(home_ / ".config" / "user-dirs.dirs",
                             "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/바탕화면\"\n"
                             "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n");
  EXPECT_EQ(Call("plugin:path|resolve_directory", {{"directory", 18}}).value(), (home_ / "바탕화면").string());
  EXPECT_EQ(Call("plugin:path|resolve_directory", {{"directory", "document"}}).value(), "/srv/docs");
}

TEST_F(PathTest, LexicalOperations) {
  // Each row is one call. Joining "/a/b", "../c" and "./d" gives /a/b/../c/./d, which folds to
  // /a/c/d. Nothing climbs above the root, so "/../x" is "/x", while a relative "../x/.." keeps
  // its "..". Normalize keeps a trailing slash, join of nothing is ".", and the dirname of "a" is
  // an empty text rather than an error.
  struct Case {
    std::string op;
    Json args;
    Json want;  // null: an error is expected
  } cases[] = {
      {"join", {{"paths", {"/home/u", "라수", "회의록"}}}, "/home/u/라수/회의록"},
      {"join", {{"paths", {"/a/", "/b/", "", "c"}}}, "/a/b/c"},
      {"join", {{"paths", {"/a/b", "../c", "./d"}}}, "/a/c/d"},
      {"join", {{"paths", {"a", ".."}}}, "."},
      {"join", {{"paths", Json::array()}}, "."},
      {"join", {{"paths", {"a", 5}}}, nullptr},
      {"normalize", {{"path", "/a//b/./c/../d/"}}, "/a/b/d/"},
      {"normalize", {{"path", "/../x"}}, "/x"},
      {"normalize", {{"path", "../x/.."}}, ".."},
      {"normalize", {{"path", ""}}, "."},
      {"dirname", {{"path", "/home/u/a.pdf"}}, "/home/u"},
      {"dirname", {{"path", "/home/u/"}}, "/home"},
      {"dirname", {{"path", "/a"}}, "/"},
      {"dirname", {{"path", "a"}}, ""},
      {"dirname", {{"path", "/"}}, nullptr},
      {"basename", {{"path", "/home/u/주보.hwpx"}}, "주보.hwpx"},
      {"basename", {{"path", "/home/u/주보.hwpx"}, {"ext", ".hwpx"}}, "주보"},
      {"basename", {{"path", "/a/b/"}}, "b"},
      {"basename", {{"path", "/"}}, nullptr},
      {"basename", {{"path", "/a/.."}}, nullptr},
      {"extname", {{"path", "/a/b.tar.gz"}}, "gz"},
      {"extname", {{"path", "/a/.profile"}}, nullptr},
      {"extname", {{"path", "/a/b"}}, nullptr},
      {"is_absolute", {{"path", "/a"}}, true},
      {"is_absolute", {{"path", "a/b"}}, false},
  };
  for (const auto& c : cases) {
    Reply r = Call("plugin:path|" + c.op, c.args);
    if (c.want.is_null()) {
      // The streamed text is evaluated only when the check fails, so value() is read only from a
      // reply that succeeded.
      EXPECT_FALSE(r.ok()) << c.op << " " << c.args.dump() << " gave " << r.value().dump();
    } else {
      ASSERT_TRUE(r.ok()) << c.op << " " << c.args.dump() << ": " << r.error();
      EXPECT_EQ(r.value(), c.want) << c.op << " " << c.args.dump();
    }
  }
}

TEST_F(PathTest, ResolveIsAbsoluteAndNormalised) {
  // A later absolute part discards what came before it: "x" and "../y" vanish at "/abs", and "z/"
  // loses its slash. The answer therefore does not depend on the working directory.
  Reply r = Call("plugin:path|resolve", {{"paths", {"x", "../y", "/abs", "z/"}}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "/abs/z");
}

}  // namespace
}  // namespace rasu
