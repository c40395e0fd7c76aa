// Start-up of the desktop app (build/rasu) before any window: the database
// is opened first, and every failure ends the process with status 101 and
// the launch-failure line on standard error. No display is needed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "test_dirs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

const std::string kApp = std::string(RASU_BINARY_DIR) + "/rasu";

// Runs the app with HOME and XDG_CONFIG_HOME replaced and no display.
Outcome RunApp(const std::string& home, const std::string& config) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    for (const char* drop : {"HOME=", "XDG_CONFIG_HOME=", "DISPLAY=", "WAYLAND_DISPLAY="}) {
      if (v.rfind(drop, 0) == 0) v.clear();
    }
    if (!v.empty()) env.push_back(v);
  }
  env.push_back("HOME=" + home);
  env.push_back("XDG_CONFIG_HOME=" + config);
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string program = kApp;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  Outcome out;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  EXPECT_EQ(rc, 0);
  char buf[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) out.err.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

class AppStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kApp)) GTEST_SKIP() << kApp << " is not built";
    char tmpl[] = "/tmp/rasu-startup-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "home");
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(AppStartup, UnwritableConfigurationFolderFailsWith101BeforeAnyWindow) {
  // A regular file where the configuration folder's parent should be: the
  // folder cannot be created, even by root.
  std::ofstream(root_ / "not-a-folder") << "x";
  Outcome out = RunApp((root_ / "home").string(), (root_ / "not-a-folder" / "config").string());
  EXPECT_EQ(out.status, 101) << out.err;
  EXPECT_EQ(out.err.rfind("라수 데스크탑 앱 실행 실패", 0), 0u) << out.err;
  EXPECT_EQ(out.err.find("display"), std::string::npos) << "failed at the window, not at the database: " << out.err;
}

TEST_F(AppStartup, DatabaseIsOpenedBeforeTheWindowAndAMissingDisplayFailsWith101) {
  fs::path config = root_ / "config";
  Outcome out = RunApp((root_ / "home").string(), config.string());
  EXPECT_EQ(out.status, 101) << out.err;
  EXPECT_EQ(out.err.rfind("라수 데스크탑 앱 실행 실패", 0), 0u) << out.err;
  EXPECT_TRUE(fs::exists(config / "com.rasu.church" / "rasu.db")) << out.err;
}

}  // namespace
