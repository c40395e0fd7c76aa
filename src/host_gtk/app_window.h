// The main window "main": a GTK window holding the one web view.
//  - web context with a persistent data folder (localStorage survives a
//    restart), the two local schemes and the injected page scripts;
//  - navigation: the app's own pages load; http/https addresses go to the
//    system browser through the shell plugin's open check; everything else
//    is refused; no second window is ever opened;
//  - the page's confirm(), prompt() and leave-page question get native
//    dialogs in Korean; alert() that reaches the web view shows a native
//    message without waiting;
//  - closing: the title bar's close asks the page first: a page that
//    listens for close requests ("rasu://close-requested") decides and
//    closes the window itself; otherwise its beforeunload may hold it back
//    through the leave-page question; once the view is
//    closed, the process ends as soon as the network process, which holds
//    the page's localStorage, has written it out and exited (it does so
//    when the web context that owns it is gone) — not after a fixed time.
//    The core winds down meanwhile: SQL still running is interrupted and
//    rolled back (Core::Shutdown). Work that is not done within
//    kCoreDownBoundMs of the close (a message still being read, a file being
//    sealed) is not waited for: the process ends without it (Abandoned()),
//    which a write transaction survives as a kill does, rolled back whole;
//  - when the web process under the page ends (a crash, or WebKit ending it
//    for its memory), the app page is loaded again and a Korean message
//    says so (PlanPageRestart: no endless loop of reloads);
//  - with automation allowed (--automation), a WebDriver session drives
//    this same web view, and script dialogs are left to the driver (all but
//    the leave-page question, which a driver cannot answer).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <thread>
#include <vector>

#include "assets/catalog.h"
#include "core/core.h"
#include "host_gtk/drop_recorder.h"
#include "host_gtk/gtk_ui_backend.h"
#include "host_gtk/message_channel.h"
#include "manifest/config.h"

namespace rasu::host {

struct WindowOptions {
  const AppConfig* config = nullptr;
  const AssetCatalog* catalog = nullptr;
  std::string data_dir;   // persistent web view data (localStorage, ...)
  std::string cache_dir;
  bool automation = false;
  // Start-up benchmark only (RASU_BENCH_STARTUP, see test_hooks.h): print
  // the process's age in milliseconds on standard output when the dashboard
  // frame is usable ("frame_ms") and when the home page's content is shown
  // ("home_ms"), each once painted; then end the process, or with
  // report_memory keep running for the benchmark to read its memory.
  bool report_ready = false;
  bool report_memory = false;
};

class AppWindow {
 public:
  AppWindow(Core& core, GtkUiBackend& ui, WindowOptions options);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // Creates, shows and loads the window; `on_closed` runs once it is gone,
  // the page's storage is on disk and the core has shut down.
  Status Open(void (*on_closed)());
  // Closes the window without asking the page (SIGTERM, Ctrl+C): the
  // page's storage is still written out before `on_closed` runs.
  void Close();
  // After `on_closed`: true when the core had not wound down in time or a
  // message is still being read; the caller then ends the process at once
  // (_exit) instead of waiting for them in the destructors.
  bool Abandoned() const { return !core_down_ || channel_.Reading(); }

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
  static void OnViewClose(WebKitWebView*, gpointer);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer);
  static void OnDestroy(GtkWidget*, gpointer);
  // After the window is gone: lets the web context go and watches its
  // network processes; `on_closed_` runs once they have exited and the core
  // has shut down.
  void ReleaseContext();
  static gboolean OnNetworkExit(gint pidfd, GIOCondition, gpointer);
  void StopExitWatches();
  void NetworkGone();
  void MaybeFinish();
  static void OnBenchReady(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
  static void OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession*, gpointer);
  static WebKitWebView* OnAutomationCreateView(WebKitAutomationSession*, gpointer);
  void OpenOutside(const std::string& uri);

  // Only reached when the network process does not end by itself.
  static constexpr guint kNetworkExitBoundMs = 5000;
  // When its end cannot be watched: about twice the half second after
  // which WebKit commits the page's storage.
  static constexpr guint kUnwatchedGraceMs = 1200;
  // How long after the window is gone the end waits for the core.
  static constexpr guint kCoreDownBoundMs = 150;

  Core& core_;
  GtkUiBackend& ui_;
  WindowOptions options_;
  MessageChannel channel_;
  DropRecorder drops_;  // files dropped onto the view, for the native copy
  WebKitWebContext* context_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  void (*on_closed_)() = nullptr;
  bool close_allowed_ = false;  // the page agreed (or a signal asked) to close
  // Ends of the web process in a row (see PlanPageRestart) and the time of
  // the last restart (monotonic, microseconds); one notice open at a time.
  int page_ends_in_a_row_ = 0;
  gint64 last_page_restart_ = 0;
  bool restart_notice_open_ = false;
  bool network_gone_ = false;
  bool core_down_ = false;
  bool core_overdue_ = false;  // kCoreDownBoundMs passed
  guint core_bound_ = 0;
  bool finished_ = false;
  std::thread core_shutdown_;
  struct ExitWatch {
    int pidfd;
    guint source;
  };
  std::vector<ExitWatch> exit_watches_;  // network processes not yet ended
  guint exit_bound_ = 0;
};

}  // namespace rasu::host
