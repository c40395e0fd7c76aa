// A core with only the sql plugin, its configuration folder in a fresh
// temporary directory, "sqlite:rasu.db" preloaded as at start-up.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "support/call.h"
#include "commands/commands.h"
#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "plugins/plugins.h"

namespace rasu {

inline constexpr char kRasuDb[] = "sqlite:rasu.db";

class SqlFixture : public ::testing::Test {
 protected:
  // Override to start without the preloaded database.
  virtual bool Preload() const { return true; }

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rasu-sql-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    config_ = dir_ + "/config/com.rasu.church";
    core_ = std::make_unique<Core>(Environment{dir_, config_}, &ui_, 8);
    core_->Register(MakeSqlPlugin(*core_));
    Json settings = Json::object();
    if (Preload()) settings["sql"] = Json{{"preload", Json::array({kRasuDb})}};
    Status s = core_->InitPlugins(settings);
    ASSERT_TRUE(s.ok()) << s.message();
  }

  void TearDown() override {
    core_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // One page call through the core, waiting for its answer.
  Reply Call(const std::string& cmd, Json args) {
    return testing_support::CallAndWait(*core_, cmd, std::move(args));
  }

  Reply Execute(const std::string& sql, Json values = Json::array(), const std::string& db = kRasuDb) {
    return Call("plugin:sql|execute", Json{{"db", db}, {"query", sql}, {"values", std::move(values)}});
  }

  // Page execute that must succeed.
  void MustExecute(const std::string& sql, Json values = Json::array()) {
    Reply r = Execute(sql, std::move(values));
    ASSERT_TRUE(r.ok()) << sql << ": " << r.error();
  }

  // Page select that must succeed.
  Json Select(const std::string& sql, Json values = Json::array()) {
    Reply r = Call("plugin:sql|select", Json{{"db", kRasuDb}, {"query", sql}, {"values", std::move(values)}});
    EXPECT_TRUE(r.ok()) << sql << ": " << r.error();
    return r.ok() ? r.value() : Json::array();
  }

  // The native write command, called directly on this thread.
  Reply Write(Json statements) {
    return execute_sqlite_write_transaction(Json{{"statements", std::move(statements)}}, *core_);
  }

  TestUi ui_{[](const Json&) {}};
  std::string dir_;
  std::string config_;
  std::unique_ptr<Core> core_;
};

}  // namespace rasu
