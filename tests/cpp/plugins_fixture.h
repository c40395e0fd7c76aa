// A Core with every plugin over a throw-away profile folder and
// configuration folder, and a way to call it and wait for the answer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/call.h"
#include "core/core.h"
#include "documents_fixture.h"
#include "host_stdio/test_ui.h"
#include "plugins/plugins.h"

namespace rasu::plugins_testing {

namespace fs = std::filesystem;
using testing_documents::ReadFile;
using testing_documents::WriteFile;

// Gives each test its own Core with the plugins registered, over folders that share one temporary
// root. Call() blocks until the reply is there, while lines for the UI are collected in emitted_
// under mu_, and Emitted() returns a copy made under the same lock. The outside folder lies beside
// the profile, so ".." can reach it.
class PluginsTest : public ::testing::Test {
 protected:
  PluginsTest() {
    std::string tmpl = (fs::temp_directory_path() / "rasu-plugins-XXXXXX").string();
    root_ = fs::path(mkdtemp(tmpl.data()));
    home_ = root_ / "home";
    app_config_ = home_ / ".config" / "com.rasu.church";
    docs_ = home_ / "라수";
    outside_ = root_ / "outside";
    for (const auto& d : {app_config_, docs_, outside_}) fs::create_directories(d);
    ui_ = std::make_unique<TestUi>([this](const Json& line) {
      std::lock_guard<std::mutex> lock(mu_);
      emitted_.push_back(line);
    });
    core_ = std::make_unique<Core>(Environment{home_.string(), app_config_.string()}, ui_.get(), 4);
    RegisterPlugins(*core_);
  }
  ~PluginsTest() override {
    // The Core must go first. Members are destroyed in reverse order, so mu_ and emitted_ would
    // otherwise be gone before core_, while the UI callback still uses both.
    core_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  Reply Call(const std::string& cmd, Json args = Json::object()) {
    return testing_support::CallAndWait(*core_, cmd, std::move(args));
  }

  std::vector<Json> Emitted() {
    std::lock_guard<std::mutex> lock(mu_);
    return emitted_;
  }

  fs::path root_, home_, app_config_, docs_, outside_;
  std::unique_ptr<TestUi> ui_;
  std::unique_ptr<Core> core_;

 private:
  std::mutex mu_;
  std::vector<Json> emitted_;
};

}  // namespace rasu::plugins_testing
