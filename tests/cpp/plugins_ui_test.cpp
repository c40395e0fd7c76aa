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
  Status SetWebviewZoom(const std::string& label, double factor) override {
    // The host may be called from another thread, hence the lock. The tests read calls without it,
    // and do so only after CallAndWait has returned.
    std::lock_guard<std::mutex> lock(mu_);
    calls.push_back({{"label", label}, {"op", "set_webview_zoom"}, {"args", {{"value", factor}}}});
    return Status::Ok();
  }
  Result<PrintOutcome> PrintDocument(const std::string& label, const std::string& html, PrintPaper paper) override {
    std::lock_guard<std::mutex> lock(mu_);
    // The paper is flattened into plain fields so that a test can compare the orientation and the
    // margin, in millimetres, separately.
    calls.push_back({{"label", label},
                     {"op", "print_document"},
                     {"args", {{"html", html}, {"landscape", paper.landscape}, {"margin", paper.margin_mm}}}});
    return PrintOutcome::kPrinted;
  }
  // One entry per call, in order of arrival; an empty list shows that a refused argument was
  // stopped before the host.
  std::vector<Json> calls;

 private:
  std::mutex mu_;
};

using UiPluginsTest = PluginsTest;

TEST_F(UiPluginsTest, ListenersAreKnownUntilRemovedAndEmitsReachThePage) {
  // The reply is the listener's id, which unlisten needs below; the handler number 7 is the page's
  // own and is not that id.
  Reply id = Call("plugin:event|listen", {{"event", "rasu://close-requested"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_TRUE(PageListensTo(*core_, "rasu://close-requested", "main"));
  // Listening to any target still belongs to the page that asked: the window "main" listens,
  // "other" does not.
  EXPECT_FALSE(PageListensTo(*core_, "rasu://close-requested", "other"));

  ASSERT_TRUE(Call("plugin:event|emit", {{"event", "rasu:calendar-changed"}, {"payload", {{"n", 1}}}}).ok());
  // Emitting to an unknown window succeeds and delivers nothing, so the page needs no error
  // handling for a window that has closed.
  ASSERT_TRUE(Call("plugin:event|emit_to", {{"target", "elsewhere"}, {"event", "x"}, {"payload", 2}}).ok());
  std::vector<Json> emitted = Emitted();
  ASSERT_EQ(emitted.size(), 1u);  // nothing for a window that does not exist
  EXPECT_EQ(emitted[0], (Json{{"event", "rasu:calendar-changed"}, {"payload", {{"n", 1}}}}));

  ASSERT_TRUE(Call("plugin:event|unlisten", {{"event", "rasu://close-requested"}, {"eventId", id.value()}}).ok());
  EXPECT_FALSE(PageListensTo(*core_, "rasu://close-requested", "main"));

  // Empty names, spaces, letters outside ASCII and dots are refused, while the colon, slash and
  // hyphen used in the names above are accepted.
  for (const char* bad : {"", "has space", "세션", "a.b"}) {
    EXPECT_FALSE(Call("plugin:event|emit", {{"event", bad}}).ok()) << bad;
  }
}

TEST_F(UiPluginsTest, PageReloadForgetsItsListeners) {
  ASSERT_TRUE(Call("plugin:event|listen", {{"event", "a"}, {"handler", 1}}).ok());
  // Drops the listeners of the window without their ids, since a reloaded page can no longer
  // unlisten them itself.
  ForgetPageListeners(*core_, "main");
  EXPECT_FALSE(PageListensTo(*core_, "a", "main"));
}

TEST(WebviewZoomTest, OnlyFinitePositiveFactorsReachTheHost) {
  RecordingUi ui;
  // A core of its own instead of the fixture's, so that the recording host is the one the plugins
  // talk to.
  Core core(Environment{}, &ui, 2);
  RegisterPlugins(core);
  auto call = [&](Json args) {
    return testing_support::CallAndWait(core, "plugin:webview|set_webview_zoom", std::move(args));
  };
  // Zero, a negative factor, a number written as text and null are refused. NaN and infinity
  // cannot be written in JSON text but can sit in a Json value, so they are checked too; dump()
  // prints both as null.
  for (const Json& bad : {Json(0), Json(-1.15), Json("1.15"), Json(nullptr),
                          Json(std::numeric_limits<double>::quiet_NaN()), Json(std::numeric_limits<double>::infinity())}) {
    EXPECT_FALSE(call({{"label", "main"}, {"value", bad}}).ok()) << bad.dump();
  }
  EXPECT_FALSE(call({{"label", "main"}}).ok());
  // Checked once after all the refused calls: none of them may have reached the host, whatever
  // error it gave.
  EXPECT_TRUE(ui.calls.empty());
  ASSERT_TRUE(call({{"label", "main"}, {"value", 0.93}}).ok());
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0]["label"], "main");
  EXPECT_EQ(ui.calls[0]["op"], "set_webview_zoom");
  // The factor arrives as it was sent, without rounding to a step.
  EXPECT_EQ(ui.calls[0]["args"]["value"], 0.93);
}

TEST(PrintDocumentTest, OnlyANonEmptyHtmlTextOnAValidPaperReachesTheHost) {
  RecordingUi ui;
  Core core(Environment{}, &ui, 2);
  RegisterPlugins(core);
  auto call = [&](Json args) {
    return testing_support::CallAndWait(core, "plugin:webview|print_document", std::move(args));
  };
  // The text must be a non-empty string, landscape a boolean and margin a number; -1 and 50.5 are
  // both outside the accepted range. The last row is 64 MiB plus one byte, 67,108,865 characters.
  for (const Json& bad : {Json{{"html", ""}}, Json{{"html", 1}}, Json{{"html", nullptr}}, Json::object(),
                          Json{{"html", "<p>x</p>"}, {"landscape", "yes"}}, Json{{"html", "<p>x</p>"}, {"margin", "15mm"}},
                          Json{{"html", "<p>x</p>"}, {"margin", -1}}, Json{{"html", "<p>x</p>"}, {"margin", 50.5}},
                          Json{{"html", std::string((64u << 20) + 1, 'x')}}}) {
    // Cut to 80 characters, or a failure on the oversized row would print the whole document.
    EXPECT_FALSE(call(bad).ok()) << bad.dump().substr(0, 80);
  }
  EXPECT_TRUE(ui.calls.empty());
  ASSERT_TRUE(call({{"html", "<p>명부</p>"}, {"landscape", true}}).ok());
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0]["op"], "print_document");
  EXPECT_EQ(ui.calls[0]["args"]["html"], "<p>명부</p>");
  EXPECT_EQ(ui.calls[0]["args"]["landscape"], true);
  // A missing margin becomes 0, and below a missing landscape becomes false, so the host receives
  // a complete paper each time.
  EXPECT_EQ(ui.calls[0]["args"]["margin"], 0.0);
  ASSERT_TRUE(call({{"html", "<p>증명서</p>"}, {"margin", 20}}).ok());
  ASSERT_EQ(ui.calls.size(), 2u);
  EXPECT_EQ(ui.calls[1]["args"]["landscape"], false);
  EXPECT_EQ(ui.calls[1]["args"]["margin"], 20.0);
}

// A window with uneven numbers, so that the rounding and the choice of field
// show in the page's answers.
class FixedWindowUi : public TestUi {
 public:
  FixedWindowUi() : TestUi([](const Json&) {}) {
    state.title = "라수";
    state.scale_factor = 1.5;
    // Fractions fall on both sides of a half: 1399.6 becomes 1400 and 870.4 becomes 870. The outer
    // size rounds to other numbers, so answering one for the other would show.
    state.inner_size = {1399.6, 870.4};
    state.outer_size = {1401.5, 901.49};
    // Negative positions round to the nearest too: -0.6 and -1.4 both give -1. The halves 30.5 and
    // 2.5 go up to 31 and 3, where rounding to even would give 30 and 2.
    state.inner_position = {-0.6, 30.5};
    state.outer_position = {-1.4, 2.5};
    // The fields run name, size, position, scale, work area size, work area position. The left
    // monitor's work area starts 40 pixels down, so it differs from the full monitor; the right
    // one has no name, which the page sees as null.
    MonitorInfo left{"DP-1", {1920, 1080}, {0, 0}, 1, {1920, 1040}, {0, 40}};
    MonitorInfo right{std::nullopt, {2560, 1440}, {1920, 0}, 2, {2560, 1440}, {1920, 0}};
    layout.all = {left, right};
    // The current monitor is the second in the list, so answering simply the first would be
    // noticed. No primary is set, and that must come out as null.
    layout.current = right;
  }
  // The label is ignored here, so an error about an unknown window in these tests comes from the
  // plugin and not from this host.
  Result<WindowState> ReadWindow(const std::string&) override { return state; }
  Result<PhysicalPosition> CursorPosition(const std::string&) override { return PhysicalPosition{10.5, -3.4}; }
  Result<MonitorLayout> ReadMonitors(const std::string&) override { return layout; }
  Result<std::optional<MonitorInfo>> MonitorAt(const std::string&, PhysicalPosition point) override {
    // The point is kept exactly as received, before the choice, so a test can see whether it was
    // rounded on the way.
    points.push_back(point);
    // Only x decides: left of 1920 is the first monitor, anything else is no monitor at all.
    if (point.x < 1920) return std::optional<MonitorInfo>(layout.all[0]);
    return std::optional<MonitorInfo>();
  }
  Status ChangeWindow(const std::string& label, WindowChange change) override {
    changes.push_back({label, change});
    return Status::Ok();
  }
  Result<WebviewState> ReadWebview(const std::string&) override {
    // Rounds to 1400 by 843 at 0, 29, again unlike the window's own inner size and position.
    return WebviewState{{1399.5, 842.5}, {0.4, 28.5}};
  }

  // Open to the tests, which change it between calls to show that each read asks the host afresh.
  WindowState state;
  MonitorLayout layout;
  std::vector<PhysicalPosition> points;
  // Label and change together, in order, so that a test can check both what was asked and of which
  // window.
  std::vector<std::pair<std::string, WindowChange>> changes;
};

class WindowPortTest : public ::testing::Test {
 protected:
  // The core keeps a pointer to ui_, which is why ui_ is declared first: it is built before the
  // core and destroyed after it.
  WindowPortTest() : core_(Environment{}, &ui_, 2) { RegisterPlugins(core_); }
  Reply Call(const std::string& cmd, Json args = Json::object()) {
    return testing_support::CallAndWait(core_, cmd, std::move(args));
  }
  FixedWindowUi ui_;
  Core core_;
};

TEST_F(WindowPortTest, TheWindowsReadsAnswerThePagesShapesInWholePixels) {
  // A whole monitor as the page expects it, with the work area nested and carrying its own
  // position and size.
  const Json monitor_right = {{"name", nullptr},
                              {"size", {{"width", 2560}, {"height", 1440}}},
                              {"position", {{"x", 1920}, {"y", 0}}},
                              {"scaleFactor", 2},
                              {"workArea", {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 2560}, {"height", 1440}}}}}};
  const Json monitor_left = {{"name", "DP-1"},
                             {"size", {{"width", 1920}, {"height", 1080}}},
                             {"position", {{"x", 0}, {"y", 0}}},
                             {"scaleFactor", 1},
                             {"workArea", {{"position", {{"x", 0}, {"y", 40}}}, {"size", {{"width", 1920}, {"height", 1040}}}}}};
  // Operation names with the answers worked out from the host's numbers, so 1401.5 by 901.49
  // appears as 1402 by 901. The scale factor alone keeps its fraction.
  const std::pair<const char*, Json> cases[] = {
      {"title", "라수"},
      {"scale_factor", 1.5},
      {"inner_size", {{"width", 1400}, {"height", 870}}},
      {"outer_size", {{"width", 1402}, {"height", 901}}},
      {"inner_position", {{"x", -1}, {"y", 31}}},
      {"outer_position", {{"x", -1}, {"y", 3}}},
      {"cursor_position", {{"x", 11}, {"y", -3}}},
      {"theme", "light"},
      {"current_monitor", monitor_right},
      {"primary_monitor", nullptr},
      {"available_monitors", Json::array({monitor_left, monitor_right})},
      {"get_all_windows", Json::array({"main"})},
  };
  for (const auto& [op, expected] : cases) {
    Reply r = Call(std::string("plugin:window|") + op, {{"label", "main"}});
    ASSERT_TRUE(r.ok()) << op << ": " << r.error();
    EXPECT_EQ(r.value(), expected) << op;
  }
  // The theme is a flag at the host and a word for the page; both values are checked, the light
  // one in the table above.
  ui_.state.dark_theme = true;
  EXPECT_EQ(Call("plugin:window|theme").value(), "dark");
}

TEST_F(WindowPortTest, EachFlagAnswersItsOwnQuestion) {
  // Pairs each operation with the field it must read, as a pointer to member, so that the same
  // table can both set a flag and name the question about it.
  const std::pair<const char*, bool WindowState::*> flags[] = {
      {"is_maximized", &WindowState::maximized},     {"is_minimized", &WindowState::minimized},
      {"is_fullscreen", &WindowState::fullscreen},   {"is_focused", &WindowState::focused},
      {"is_visible", &WindowState::visible},         {"is_decorated", &WindowState::decorated},
      {"is_resizable", &WindowState::resizable},     {"is_maximizable", &WindowState::maximizable},
      {"is_minimizable", &WindowState::minimizable}, {"is_closable", &WindowState::closable},
      {"is_enabled", &WindowState::enabled},         {"is_always_on_top", &WindowState::always_on_top},
  };
  for (const auto& [set_op, set_flag] : flags) {
    // Starts again from a default state, which the check relies on having every listed flag false.
    // With 12 flags this makes 144 questions, and exactly one per round may answer true, so two
    // swapped fields cannot pass.
    ui_.state = WindowState{};
    ui_.state.*set_flag = true;
    for (const auto& [op, flag] : flags) {
      Reply r = Call(std::string("plugin:window|") + op);
      ASSERT_TRUE(r.ok()) << op << ": " << r.error();
      EXPECT_EQ(r.value(), Json(op == set_op)) << op << " with only " << set_op << " set";
    }
  }
}

TEST_F(WindowPortTest, ChangesPointsAndLabelsReachTheHostChecked) {
  // These answer null on success; what they did is visible only in the host's list, which is
  // compared in order with the label "main" filled in.
  for (const char* op : {"internal_toggle_maximize", "close", "destroy"}) {
    Reply r = Call(std::string("plugin:window|") + op);
    ASSERT_TRUE(r.ok()) << op << ": " << r.error();
    EXPECT_TRUE(r.value().is_null());
  }
  EXPECT_EQ(ui_.changes, (std::vector<std::pair<std::string, WindowChange>>{
                             {"main", WindowChange::kToggleMaximize},
                             {"main", WindowChange::kClose},
                             {"main", WindowChange::kDestroy}}));

  Reply at = Call("plugin:window|monitor_from_point", {{"x", 100.5}, {"y", 7}});
  ASSERT_TRUE(at.ok()) << at.error();
  EXPECT_EQ(at.value()["name"], "DP-1");
  // No monitor at the point is a successful null, unlike the bad arguments below, which are
  // errors.
  EXPECT_TRUE(Call("plugin:window|monitor_from_point", {{"x", 4000}, {"y", 7}}).value().is_null());
  ASSERT_EQ(ui_.points.size(), 2u);
  EXPECT_EQ(ui_.points[0].x, 100.5);
  EXPECT_EQ(ui_.points[0].y, 7);
  // Both coordinates must be present and be numbers; a number written as text is not converted.
  // One fixed message covers all three rows.
  for (const Json& bad : {Json::object(), Json{{"x", 1}}, Json{{"x", "1"}, {"y", 2}}}) {
    Reply r = Call("plugin:window|monitor_from_point", bad);
    ASSERT_FALSE(r.ok()) << bad.dump();
    EXPECT_EQ(r.error(), "monitor_from_point needs the numbers x and y");
  }
  // Still the two good points: the refused calls were stopped before the host was asked.
  EXPECT_EQ(ui_.points.size(), 2u);

  // An unknown window and a label of the wrong type give different errors, the second naming the
  // argument, the command and the value found.
  const std::pair<Json, std::string> refused[] = {
      {{{"label", "other"}}, "window not found: other"},
      {{{"label", 5}}, "invalid args `label` for command `close`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& [args, error] : refused) {
    Reply r = Call("plugin:window|close", args);
    ASSERT_FALSE(r.ok()) << args.dump();
    EXPECT_EQ(r.error(), error);
  }
  EXPECT_TRUE(Call("plugin:window|close", {{"label", ""}}).ok()) << "an empty label is the calling window";
  EXPECT_TRUE(Call("plugin:window|close", {{"label", nullptr}}).ok());
  // The three changes above plus the empty and the null label make five; the two refused closes
  // added nothing.
  EXPECT_EQ(ui_.changes.size(), 5u);

  // These names get an error that says they are not supported, so the page can tell it from a
  // missing window.
  for (const char* op : {"activity_name", "scene_identifier"}) {
    Reply r = Call(std::string("plugin:window|") + op);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), std::string("window operation ") + op + " is not supported");
  }
}

TEST_F(WindowPortTest, TheWebviewsReadsAnswerThePagesShapes) {
  EXPECT_EQ(Call("plugin:webview|webview_size").value(), (Json{{"width", 1400}, {"height", 843}}));
  EXPECT_EQ(Call("plugin:webview|webview_position").value(), (Json{{"x", 0}, {"y", 29}}));
  // The window's single web view carries the window's own label.
  EXPECT_EQ(Call("plugin:webview|get_all_webviews").value(),
            Json::array({Json{{"label", "main"}, {"windowLabel", "main"}}}));
  // Succeeds with null, so a page calling it needs no special case.
  EXPECT_TRUE(Call("plugin:webview|internal_toggle_devtools").value().is_null());
  // The label check applies to web views as well, with its own wording.
  Reply other = Call("plugin:webview|webview_size", {{"label", "other"}});
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error(), "webview not found: other");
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
  // A window question still works beside the updater's errors.
  EXPECT_TRUE(Call("plugin:window|is_maximized", {{"label", "main"}}).ok());
}

}  // namespace
}  // namespace rasu
