// Plugins that talk to the window host (event, window, webview) and the
// small informational ones (app, updater).
#include <limits>

#include "support/call.h"
#include "manifest/config.h"
#include "plugins/common/events.h"
#include "plugins_fixture.h"

namespace rasu {
namespace {

using plugins_testing::PluginsTest;

// Records the web-view calls that reach the host.
class RecordingUi : public TestUi {
 public:
  RecordingUi() : TestUi([](const Json&) {}) {}
  Result<Json> WebviewOp(const std::string& label, const std::string& op, const Json& args) override {
    std::lock_guard<std::mutex> lock(mu_);
    calls.push_back({{"label", label}, {"op", op}, {"args", args}});
    return Json(nullptr);
  }
  std::vector<Json> calls;

 private:
  std::mutex mu_;
};

using UiPluginsTest = PluginsTest;

TEST_F(UiPluginsTest, ListenersAreKnownUntilRemovedAndEmitsReachThePage) {
  Reply id = Call("plugin:event|listen", {{"event", "rasu://close-requested"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_TRUE(PageListensTo(*core_, "rasu://close-requested", "main"));
  EXPECT_FALSE(PageListensTo(*core_, "rasu://close-requested", "other"));

  ASSERT_TRUE(Call("plugin:event|emit", {{"event", "rasu:calendar-changed"}, {"payload", {{"n", 1}}}}).ok());
  ASSERT_TRUE(Call("plugin:event|emit_to", {{"target", "elsewhere"}, {"event", "x"}, {"payload", 2}}).ok());
  std::vector<Json> emitted = Emitted();
  ASSERT_EQ(emitted.size(), 1u);  // nothing for a window that does not exist
  EXPECT_EQ(emitted[0], (Json{{"event", "rasu:calendar-changed"}, {"payload", {{"n", 1}}}}));

  ASSERT_TRUE(Call("plugin:event|unlisten", {{"event", "rasu://close-requested"}, {"eventId", id.value()}}).ok());
  EXPECT_FALSE(PageListensTo(*core_, "rasu://close-requested", "main"));

  for (const char* bad : {"", "has space", "세션", "a.b"}) {
    EXPECT_FALSE(Call("plugin:event|emit", {{"event", bad}}).ok()) << bad;
  }
}

TEST_F(UiPluginsTest, PageReloadForgetsItsListeners) {
  ASSERT_TRUE(Call("plugin:event|listen", {{"event", "a"}, {"handler", 1}}).ok());
  ForgetPageListeners(*core_, "main");
  EXPECT_FALSE(PageListensTo(*core_, "a", "main"));
}

TEST(WebviewZoomTest, OnlyFinitePositiveFactorsReachTheHost) {
  RecordingUi ui;
  Core core(Environment{}, &ui, 2);
  RegisterPlugins(core);
  auto call = [&](Json args) {
    return testing_support::CallAndWait(core, "plugin:webview|set_webview_zoom", std::move(args));
  };
  for (const Json& bad : {Json(0), Json(-1.15), Json("1.15"), Json(nullptr),
                          Json(std::numeric_limits<double>::quiet_NaN()), Json(std::numeric_limits<double>::infinity())}) {
    EXPECT_FALSE(call({{"label", "main"}, {"value", bad}}).ok()) << bad.dump();
  }
  EXPECT_FALSE(call({{"label", "main"}}).ok());
  EXPECT_TRUE(ui.calls.empty());
  ASSERT_TRUE(call({{"label", "main"}, {"value", 0.93}}).ok());
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0]["label"], "main");
  EXPECT_EQ(ui.calls[0]["op"], "set_webview_zoom");
  EXPECT_EQ(ui.calls[0]["args"]["value"], 0.93);
}

TEST(PrintDocumentTest, OnlyANonEmptyHtmlTextReachesTheHost) {
  RecordingUi ui;
  Core core(Environment{}, &ui, 2);
  RegisterPlugins(core);
  auto call = [&](Json args) {
    return testing_support::CallAndWait(core, "plugin:webview|print_document", std::move(args));
  };
  for (const Json& bad : {Json{{"html", ""}}, Json{{"html", 1}}, Json{{"html", nullptr}}, Json::object(),
                          Json{{"html", "<p>x</p>"}, {"landscape", "yes"}},
                          Json{{"html", std::string((64u << 20) + 1, 'x')}}}) {
    EXPECT_FALSE(call(bad).ok()) << bad.dump().substr(0, 80);
  }
  EXPECT_TRUE(ui.calls.empty());
  ASSERT_TRUE(call({{"html", "<p>명부</p>"}, {"landscape", true}}).ok());
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0]["op"], "print_document");
  EXPECT_EQ(ui.calls[0]["args"]["html"], "<p>명부</p>");
  EXPECT_EQ(ui.calls[0]["args"]["landscape"], true);
}

TEST_F(UiPluginsTest, AppInformationAndUpdaterAnswers) {
  EXPECT_EQ(Call("plugin:app|version").value(), CompiledConfig().version);
  EXPECT_EQ(Call("plugin:app|name").value(), "라수");
  EXPECT_EQ(Call("plugin:app|identifier").value(), "com.rasu.church");
  // Not initialised with settings: every updater call answers that, and nothing is fetched.
  Reply check = Call("plugin:updater|check");
  ASSERT_FALSE(check.ok());
  EXPECT_EQ(check.error(), "업데이트 설정이 없습니다");
  EXPECT_FALSE(Call("plugin:updater|download_and_install").ok());
  EXPECT_TRUE(Call("plugin:window|is_maximized", {{"label", "main"}}).ok());
}

}  // namespace
}  // namespace rasu
