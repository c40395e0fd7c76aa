// The shell plugin's open and program runner, and the dialog plugin: answers
// as the page expects them and picked paths joining the file scope.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "plugins/common/child_process.h"
#include "plugins_fixture.h"
#include "support/fake_opener.h"

namespace rasu {
namespace {

using plugins_testing::PluginsTest;
using plugins_testing::ReadFile;
using plugins_testing::WriteFile;
namespace fs = std::filesystem;

// Puts a fake opener script in place of the desktop's and reads back what it was given. The opener
// runs detached, so a successful reply does not mean it has written anything yet.
class ShellOpenTest : public PluginsTest {
 protected:
  ShellOpenTest() {
    // The opener records its arguments, one a line.
    opened_ = root_ / "opened.txt";
    // The script writes to a .tmp file and renames it. Opened() waits for the final name to exist,
    // so it cannot read a half-written list.
    opener_.emplace(root_ / "bin", "printf '%s\\n' \"$@\" > \"" + opened_.string() + ".tmp\"\nmv \"" + opened_.string() +
                                        ".tmp\" \"" + opened_.string() + "\"");
  }

  // What the opener received; waits for the detached opener to finish.
  std::string Opened() {
    // Waits at most 500 times 10 ms, about five seconds, and then reads whatever is there, so a
    // missing opener shows as a failed comparison instead of a hang.
    for (int i = 0; i < 500 && !fs::exists(opened_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(opened_);
  }

  // Optional because the script text needs opened_, which is declared later; the constructor body
  // fills this once that path is set.
  std::optional<testing_support::FakeOpener> opener_;
  fs::path opened_;
};

TEST_F(ShellOpenTest, AllowedTargetsReachTheOpenerAsOneArgument) {
  // The query holds characters a shell would act on. Had a shell seen the address, $(id) would be
  // replaced or the text split, and the recorded single line would differ.
  const std::string url = "https://example.org/a?q=1&r=$(id);`x`";
  Reply r = Call("plugin:shell|open", {{"path", url}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(Opened(), url + "\n");
}

TEST_F(ShellOpenTest, RefusedTargetsNeverReachTheOpener) {
  // Other schemes, a space, a local file, something that reads as an option, and a NUL. The last
  // needs its explicit length of 14, or the string would end before the NUL and become a plain
  // address.
  const std::string targets[] = {"mailto:a@b.kr",      "tel:010", "https://a.kr/x y",
                                 "file:///etc/passwd", "--help",  std::string("https://a.kr/\0x", 14)};
  for (const std::string& target : targets) {
    Reply r = Call("plugin:shell|open", {{"path", target}});
    EXPECT_FALSE(r.ok()) << target;
  }
  // The address alone would be acceptable; naming the program to open it with is what gets the
  // call refused.
  EXPECT_FALSE(Call("plugin:shell|open", {{"path", "https://a.kr"}, {"with", "firefox"}}).ok());
  // Absence cannot be waited for, so an opener started by mistake gets a moment to leave its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(opened_));
}

using ShellProgramTest = PluginsTest;

TEST_F(ShellProgramTest, ProgramsOutsideTheShellScopeAreRefused) {
  Reply r = Call("plugin:shell|execute", {{"program", "install-codex-calendar"}, {"args", Json::array()}});
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("not allowed by the shell scope"), std::string::npos) << r.error();
  EXPECT_FALSE(Call("plugin:shell|spawn", {{"program", "sh"}, {"args", {"-c", "true"}}}).ok());
  // Pid 1 was not started through the plugin, so the call has to fail rather than signal it.
  EXPECT_FALSE(Call("plugin:shell|kill", {{"cmd", "killChild"}, {"pid", 1}}).ok());
}

TEST(ChildProcessTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  // The second "sh" becomes $0 of the script, which makes the last argument $1. It comes back
  // unexpanded only if it was handed over as it stands. Output, error text and exit code 3 are
  // collected separately.
  auto r = RunProgram("sh", {"-c", "printf '%s' \"$1\"; printf 'err' >&2; exit 3", "sh", "$(echo hi); `x` | y"});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().code, 3);
  EXPECT_FALSE(r.value().signal.has_value());
  EXPECT_EQ(r.value().out, "$(echo hi); `x` | y");
  EXPECT_EQ(r.value().err, "err");
  // A program that cannot be started is an error result, not an exit code.
  EXPECT_EQ(RunProgram("/nonexistent/program", {}).error(), "No such file or directory (os error 2)");
}

TEST(ChildProcessTest, SpawnedProgramsAreKilledAtShutdown) {
  auto children = Children::Create();
  // Sleeps far longer than the test takes, so it can only be gone because it was killed.
  auto pid = children->Spawn("sleep", {"30"});
  ASSERT_TRUE(pid.ok()) << pid.error();
  EXPECT_EQ(children->Running(), 1u);
  // A pid that is not among the registered children is refused, even while a real child is
  // running.
  EXPECT_FALSE(children->Kill(pid.value() + 100000).ok());
  children->KillAll();
  EXPECT_EQ(children->Running(), 0u);
  // Signal 0 only asks whether the process exists. A killed child that nobody waited for would
  // still exist as a zombie, so this also proves the wait.
  EXPECT_NE(::kill(pid.value(), 0), 0);  // gone and reaped
}

using DialogTest = PluginsTest;

TEST_F(DialogTest, PickedPathsJoinTheFileScope) {
  const fs::path picked = outside_ / "백업.rasubak";
  WriteFile(picked, "backup");
  const fs::path target = outside_ / "내보내기.rasubak";
  // Both calls fail before the dialogs run, so their success afterwards can only come from the
  // picked paths.
  ASSERT_FALSE(Call("plugin:fs|read_file", {{"path", picked.string()}}).ok());
  ASSERT_FALSE(Call("plugin:fs|write_file", {{"path", target.string()}, {"data", "QQ=="}}).ok());

  // The answers are taken in order: the first goes to the open dialog, the second to save. The
  // save target does not exist yet.
  ui_->QueueDialogAnswers(Json::array({picked.string(), target.string()}));
  Reply open = Call("plugin:dialog|open", {{"options", {{"filters", {{{"name", "백업"}, {"extensions", {"rasubak"}}}}}}}});
  ASSERT_TRUE(open.ok()) << open.error();
  EXPECT_EQ(open.value(), picked.string());
  Reply save = Call("plugin:dialog|save", {{"options", {{"defaultPath", "내보내기.rasubak"}}}});
  ASSERT_TRUE(save.ok()) << save.error();
  EXPECT_EQ(save.value(), target.string());

  EXPECT_TRUE(Call("plugin:fs|read_file", {{"path", picked.string()}}).ok());
  EXPECT_TRUE(Call("plugin:fs|write_file", {{"path", target.string()}, {"data", "QQ=="}}).ok());
  // The data argument is base64, and "QQ==" decodes to the single byte "A".
  EXPECT_EQ(ReadFile(target), "A");
  // Only what was picked: its neighbour stays out of scope.
  EXPECT_FALSE(Call("plugin:fs|read_file", {{"path", (outside_ / "other").string()}}).ok());
}

TEST_F(DialogTest, CancelledPickersAnswerNull) {
  // With no answer queued the picker counts as cancelled, which is a successful null and not an
  // error. Null options are accepted like missing ones.
  EXPECT_EQ(Call("plugin:dialog|open", Json::object()).value(), nullptr);
  EXPECT_EQ(Call("plugin:dialog|save", {{"options", nullptr}}).value(), nullptr);
}

TEST_F(DialogTest, MessageAnswersTheButtonThePageChecksFor) {
  // The host may answer true, false or a button's own text, and the page gets the button's label:
  // true on a custom pair gives the first label, a closed YesNo gives "No". Unknown button sets
  // and a custom pair with one label are refused.
  struct Case {
    Json buttons;
    Json ui_answer;  // what the host answered; null: closed
    Json want;       // null: an argument error
  } cases[] = {
      {nullptr, nullptr, "Ok"},
      {"OkCancel", true, "Ok"},
      {"OkCancel", false, "Cancel"},
      {"OkCancel", nullptr, "Cancel"},
      {"YesNo", true, "Yes"},
      {"YesNo", nullptr, "No"},
      {"YesNo", "Yes", "Yes"},
      {{{"OkCancelCustom", {"삭제", "취소"}}}, true, "삭제"},
      {"Maybe", true, nullptr},
      {{{"OkCancelCustom", {"only one"}}}, true, nullptr},
  };
  for (const auto& c : cases) {
    Json args = {{"message", "삭제할까요?"}, {"title", "확인"}};
    // A null here leaves the argument out altogether, which tests the default single button.
    if (!c.buttons.is_null()) args["buttons"] = c.buttons;
    // An answer is queued only if the call will use it. One queued for a refused call would stay
    // behind and be taken by the next row.
    if (!c.ui_answer.is_null() && !c.want.is_null()) ui_->QueueDialogAnswers(Json::array({c.ui_answer}));
    Reply r = Call("plugin:dialog|message", args);
    if (c.want.is_null()) {
      EXPECT_FALSE(r.ok()) << c.buttons.dump();
    } else {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r.value(), c.want) << c.buttons.dump() << " " << c.ui_answer.dump();
    }
  }
  EXPECT_FALSE(Call("plugin:dialog|message", {{"title", "no text"}}).ok());
}

TEST_F(DialogTest, PageScriptsReplaceAlertAndCatchNewWindowLinks) {
  // Joined into one text, so the checks do not depend on which script holds which part.
  std::string all;
  for (const auto& s : core_->PageScripts()) all += s;
  EXPECT_NE(all.find("window.alert"), std::string::npos);
  EXPECT_NE(all.find("plugin:dialog|message"), std::string::npos);
  EXPECT_EQ(all.find("window.confirm"), std::string::npos);  // the host answers confirm natively
  EXPECT_NE(all.find("plugin:shell|open"), std::string::npos);
  EXPECT_NE(all.find("\"_blank\""), std::string::npos);
}

}  // namespace
}  // namespace rasu
