#include "host_gtk/app_window.h"

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <glib-unix.h>

#include "host_gtk/gtk_dialogs.h"
#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/page_scripts.h"
#include "host_gtk/scheme_handlers.h"
#include "host_gtk/window_rules.h"
#include "host_gtk/upload_route.h"
#include "platform/explorer.h"
#include "plugins/common/events.h"

namespace rasu::host {
namespace {

// Page world, top frame only: the bridge and the scripts that build on it
// (frames get no channel; see page_scripts.h).
void AddScript(WebKitUserContentManager* manager, const std::string& source) {
  if (source.empty()) return;
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The shell's own style sheet. The exported pages hold the "desktop app
// only" notice until the page has hydrated and found the shell; inside the
// shell that notice is never shown (nor laid out), so the window's first
// drawing is the empty page ground instead of a notice that flashes by.
constexpr char kShellStyleSheet[] = "[data-desktop-only-page]{display:none!important}";

// Start-up benchmark. Two marks, each taken once its change has been painted
// (the frame after the one that rendered it): "frame", the dashboard frame
// exists and no longer sits under the app lock's cover (inert while the
// lock settings are read or the lock screen shows); "home", the frame is
// usable and the home page's figures are shown (its chips loaded).
constexpr char kBenchReadyScript[] =
    "(function(){var o,seen={};function usable(){var f=document.querySelector('[data-dashboard-frame]');"
    "return f&&!f.closest('[inert]');}function home(){return usable()&&"
    "document.querySelector('[data-home-chips][data-loaded=\"true\"]');}"
    "function mark(n){if(seen[n])return;seen[n]=1;requestAnimationFrame(function(){setTimeout(function(){"
    "window.webkit.messageHandlers.rasuBenchReady.postMessage(n);},0);});}"
    "function check(){if(usable())mark('frame');if(home()){mark('home');o.disconnect();}}"
    "o=new MutationObserver(check);o.observe(document,{subtree:true,childList:true,attributes:true,"
    "attributeFilter:['inert','data-loaded']});check();})();";

// Milliseconds since this process started (its start time in clock ticks
// since boot, against the boot-time clock).
double ProcessAgeMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long start = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 22) {
      start = std::stoull(field);
      break;
    }
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - static_cast<double>(start) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// Our child processes whose command line names WebKit's network process
// (it is started directly, not inside the web processes' sandbox).
std::vector<pid_t> NetworkProcesses() {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream children(task.path() / "children");
    pid_t pid = 0;
    while (children >> pid) {
      std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
      std::stringstream text;
      text << cmdline.rdbuf();
      if (text.str().find("WebKitNetworkProcess") != std::string::npos) found.push_back(pid);
    }
  }
  return found;
}

}  // namespace

AppWindow::AppWindow(Core& core, GtkUiBackend& ui, WindowOptions options)
    : core_(core), ui_(ui), options_(std::move(options)), channel_(core), drops_(core.dropped_files()) {}

Status AppWindow::Open(void (*on_closed)()) {
  on_closed_ = on_closed;
  const WindowConfig& wc = options_.config->window;

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", options_.data_dir.c_str(), "base-cache-directory", options_.cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // The memory cache stays on: the front end's start-up chunk is named by a
  // preload, a script tag and the bundler's own loader, and without that
  // cache each of them fetched it again. The app's responses say what may
  // be kept (AppCacheControl).
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  RegisterSchemes(context, *options_.catalog, options_.config->csp, core_.permissions());
  InstallUploadRoute(core_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(&AppWindow::OnAutomationStarted), this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserStyleSheet* shell_style =
      webkit_user_style_sheet_new(kShellStyleSheet, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                  WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content, shell_style);
  webkit_user_style_sheet_unref(shell_style);
  AddScript(content, BridgeScript(channel_.secret()));
  for (const std::string& script : core_.PageScripts()) AddScript(content, script);
  if (options_.report_ready) {
    AddScript(content, kBenchReadyScript);
    webkit_user_content_manager_register_script_message_handler(content, "rasuBenchReady");
    g_signal_connect(content, "script-message-received::rasuBenchReady", G_CALLBACK(&AppWindow::OnBenchReady), this);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  context_ = context;  // kept past the window: see OnDestroy
  if (view_ == nullptr) return Status::Error("the web view cannot be created");
  channel_.Install(webkit_web_view_get_user_content_manager(view_), view_);

  g_signal_connect(view_, "decide-policy", G_CALLBACK(&AppWindow::OnDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(&AppWindow::OnCreate), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&AppWindow::OnScriptDialog), this);
  g_signal_connect(view_, "close", G_CALLBACK(&AppWindow::OnViewClose), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&AppWindow::OnLoadChanged), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&AppWindow::OnWebProcessTerminated), this);
  drops_.Attach(GTK_WIDGET(view_));

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, wc.title.c_str());
  gtk_window_set_default_size(window_, wc.width, wc.height);
  GdkGeometry geometry{};
  geometry.min_width = wc.min_width;
  geometry.min_height = wc.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  if (wc.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  const std::string_view icon = options_.config->window_icon_rgba;
  constexpr int kIcon = AppConfig::kWindowIconSize;
  if (icon.size() == static_cast<std::size_t>(kIcon * kIcon * 4)) {
    // The pixbuf copies nothing: the icon is constant data of the program.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(reinterpret_cast<const guchar*>(icon.data()), GDK_COLORSPACE_RGB,
                                                 TRUE, 8, kIcon, kIcon, kIcon * 4, nullptr, nullptr);
    gtk_window_set_icon(window_, pixbuf);
    g_object_unref(pixbuf);
  }
  if (wc.maximized) gtk_window_maximize(window_);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(&AppWindow::OnDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&AppWindow::OnDestroy), this);
  ui_.Attach(window_, view_);

  webkit_web_view_load_uri(view_, AppUrl(wc.url).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  return Status::Ok();
}

AppWindow::~AppWindow() {
  if (core_bound_ != 0) g_source_remove(core_bound_);
  if (core_shutdown_.joinable()) core_shutdown_.join();
  StopExitWatches();
  if (context_ != nullptr) g_object_unref(context_);
}

void AppWindow::Close() {
  close_allowed_ = true;
  if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

void AppWindow::OpenOutside(const std::string& uri) {
  if (core_.permissions().CheckShellOpen(uri)) return;
  // The opener's verdict takes a moment: wait for it off the window's
  // thread and tell the user when nothing could open the address.
  std::string title = options_.config->product_name;
  std::thread([uri, title] {
    Status opened = OpenWithDesktop(uri);
    if (opened.ok()) return;
    PostToMain([title, text = "주소를 열지 못했습니다: " + opened.message()] {
      ShowMessageDialog(nullptr, {title, text, "error", {"확인"}}, [](std::size_t) {});
    });
  }).detach();
}

gboolean AppWindow::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string uri = raw ? raw : "";
  NavigationVerdict verdict = JudgeNavigation(uri);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && verdict == NavigationVerdict::kAllow) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Refused here: another origin, or a request for a new window.
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationVerdict::kOpenOutside) self->OpenOutside(uri);
  return TRUE;
}

GtkWidget* AppWindow::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  // window.open and the like: never a second window; outside addresses go
  // to the system browser.
  const gchar* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string uri = raw ? raw : "";
  if (JudgeNavigation(uri) == NavigationVerdict::kOpenOutside) static_cast<AppWindow*>(data)->OpenOutside(uri);
  return nullptr;
}

gboolean AppWindow::OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  ScriptDialogKind kind;
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: kind = ScriptDialogKind::kAlert; break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: kind = ScriptDialogKind::kConfirm; break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: kind = ScriptDialogKind::kPrompt; break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: kind = ScriptDialogKind::kLeavePage; break;
    default: return FALSE;
  }
  // Under WebDriver the driver answers the page's own dialogs; the
  // leave-page question is not one it can answer, so it stays native.
  if (kind != ScriptDialogKind::kLeavePage && webkit_web_view_is_controlled_by_automation(view)) return FALSE;
  const char* message = webkit_script_dialog_get_message(dialog);
  ScriptDialogPlan plan = PlanScriptDialog(kind, self->options_.config->product_name, message ? message : "");
  if (!plan.page_waits) {
    ShowMessageDialog(self->window_, {plan.title, plan.message, "info", plan.buttons}, [](std::size_t) {});
    return TRUE;
  }
  // The page waits for the answer; the main loop keeps running meanwhile.
  webkit_script_dialog_ref(dialog);
  if (plan.entry) {
    const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
    ShowPromptDialog(self->window_, {plan.title, plan.message, initial ? initial : "", plan.buttons},
                     [dialog](std::optional<std::string> text) {
                       // Left unset, the page's prompt() answers null.
                       if (text) webkit_script_dialog_prompt_set_text(dialog, text->c_str());
                       webkit_script_dialog_close(dialog);
                       webkit_script_dialog_unref(dialog);
                     });
    return TRUE;
  }
  ShowMessageDialog(self->window_, {plan.title, plan.message, "info", plan.buttons}, [dialog](std::size_t chosen) {
    webkit_script_dialog_confirm_set_confirmed(dialog, chosen == 0);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  });
  return TRUE;
}

void AppWindow::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document replaced the page: its event listeners are gone.
  if (event == WEBKIT_LOAD_COMMITTED) ForgetPageListeners(static_cast<AppWindow*>(data)->core_, "main");
}

void AppWindow::OnViewClose(WebKitWebView*, gpointer data) {
  // The page agreed to close (or the driver closed it).
  auto* self = static_cast<AppWindow*>(data);
  self->close_allowed_ = true;
  if (self->window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(self->window_));
}

void AppWindow::OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  // Ended on purpose (through the API), or the window is closing: nothing
  // to bring back.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->window_ == nullptr) return;
  const gint64 now = g_get_monotonic_time();
  const bool soon = self->last_page_restart_ != 0 &&
                    now - self->last_page_restart_ < gint64{kPageRestartWindowSeconds} * G_USEC_PER_SEC;
  self->page_ends_in_a_row_ = soon ? self->page_ends_in_a_row_ + 1 : 1;
  self->last_page_restart_ = now;
  PageRestartPlan plan = PlanPageRestart(
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? PageEnd::kMemory : PageEnd::kCrashed, self->page_ends_in_a_row_);
  std::fprintf(stderr, "rasu: the page's web process ended (%s); %s\n",
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crashed",
               plan.action == PageRestart::kGiveUp ? "not loaded again" : "loading the app again");
  // The page's listeners went with it.
  ForgetPageListeners(self->core_, "main");
  const gchar* current = webkit_web_view_get_uri(view);
  if (plan.action == PageRestart::kReloadCurrent && current != nullptr && IsAppUri(current)) {
    webkit_web_view_load_uri(view, current);
  } else if (plan.action != PageRestart::kGiveUp) {
    webkit_web_view_load_uri(view, AppUrl(self->options_.config->window.url).c_str());
  }
  if (self->restart_notice_open_) return;
  self->restart_notice_open_ = true;
  ShowMessageDialog(self->window_, {plan.title, plan.message, "warning", {"확인"}},
                    [self](std::size_t) { self->restart_notice_open_ = false; });
}

gboolean AppWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  if (self->view_ == nullptr) return FALSE;
  switch (PlanCloseRequest(self->close_allowed_, PageListensTo(self->core_, kCloseRequestedEvent, "main"))) {
    case CloseStep::kClose:
      return FALSE;
    case CloseStep::kAskPage:
      // The window stays; the page closes it itself once it may.
      self->ui_.EmitToPage(kCloseRequestedEvent, Json(nullptr));
      return TRUE;
    case CloseStep::kAskLeavePage:
      // Without a beforeunload hold the web view answers "close" at once;
      // with one, the leave-page question decides (OnScriptDialog).
      webkit_web_view_try_close(self->view_);
      return TRUE;
  }
  return TRUE;
}

void AppWindow::OnDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  // No window, no more calls: open dialogs answer as cancelled and waiting
  // workers get an error, so the core can wind down (pools idle, databases
  // closed) on a thread of its own while the network process writes out.
  self->ui_.Shutdown();
  self->channel_.Detach();
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->core_shutdown_ = std::thread([self] {
    self->core_.Shutdown();
    PostToMain([self] {
      self->core_down_ = true;
      self->MaybeFinish();
    });
  });
  self->core_bound_ = g_timeout_add(
      kCoreDownBoundMs,
      +[](gpointer w) -> gboolean {
        auto* window = static_cast<AppWindow*>(w);
        window->core_bound_ = 0;
        window->core_overdue_ = true;
        window->MaybeFinish();
        return G_SOURCE_REMOVE;
      },
      self);
  self->ReleaseContext();
}

void AppWindow::ReleaseContext() {
  // The page's localStorage is written by the network process: setItem
  // reaches it straight from the web process, and it commits what it holds
  // when its connection to us closes, then exits. That connection closes
  // when the web context, the last owner of the website data, is gone. Our
  // own exit would end that process at once (WebKit's children die with
  // their parent), so we wait for the end of every network process we
  // have (normally one), each through a pidfd.
  std::vector<pid_t> network = NetworkProcesses();
  if (context_ != nullptr) {
    g_object_unref(context_);
    context_ = nullptr;
  }
  // None found (not started by us directly?) counts as unwatched too.
  bool unwatched = network.empty();
  for (pid_t pid : network) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
      // Already reaped: nothing to wait for. Otherwise it cannot be watched.
      if (errno != ESRCH) unwatched = true;
      continue;
    }
    guint source = g_unix_fd_add_full(G_PRIORITY_DEFAULT, pidfd, G_IO_IN, &AppWindow::OnNetworkExit, this, nullptr);
    exit_watches_.push_back({pidfd, source});
  }
  auto gone = +[](gpointer w) -> gboolean {
    auto* self = static_cast<AppWindow*>(w);
    self->exit_bound_ = 0;
    self->NetworkGone();
    return G_SOURCE_REMOVE;
  };
  if (unwatched) {
    // No pidfd support: give the storage the time its commit takes instead.
    StopExitWatches();
    exit_bound_ = g_timeout_add(kUnwatchedGraceMs, gone, this);
  } else if (exit_watches_.empty()) {
    NetworkGone();  // all ended already
  } else {
    exit_bound_ = g_timeout_add(kNetworkExitBoundMs, gone, this);
  }
}

gboolean AppWindow::OnNetworkExit(gint pidfd, GIOCondition, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  auto& watches = self->exit_watches_;
  for (auto it = watches.begin(); it != watches.end(); ++it) {
    if (it->pidfd != pidfd) continue;
    close(it->pidfd);
    watches.erase(it);
    break;
  }
  if (watches.empty()) self->NetworkGone();
  return G_SOURCE_REMOVE;
}

void AppWindow::StopExitWatches() {
  for (const ExitWatch& watch : exit_watches_) {
    g_source_remove(watch.source);
    close(watch.pidfd);
  }
  exit_watches_.clear();
  if (exit_bound_ != 0) g_source_remove(exit_bound_);
  exit_bound_ = 0;
}

void AppWindow::NetworkGone() {
  StopExitWatches();
  network_gone_ = true;
  MaybeFinish();
}

void AppWindow::MaybeFinish() {
  if (finished_ || !network_gone_ || !(core_down_ || core_overdue_)) return;
  finished_ = true;
  if (core_bound_ != 0) g_source_remove(core_bound_);
  core_bound_ = 0;
  // An overdue core keeps its thread; the caller ends the process without
  // joining it (Abandoned()).
  if (core_down_) core_shutdown_.join();
  if (on_closed_) on_closed_();
}

void AppWindow::OnBenchReady(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  // The age is read first: the mark's name costs nothing worth counting.
  const double age = ProcessAgeMs();
  char* name = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const bool home = std::string_view(name) == "home";
  g_free(name);
  std::printf("%s_ms %.1f\n", home ? "home" : "frame", age);
  std::fflush(stdout);
  // The memory benchmark reads the process tree from outside while the app
  // runs on; it ends the app itself.
  if (home && !static_cast<AppWindow*>(data)->options_.report_memory) _exit(0);
}

void AppWindow::OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const AppConfig& config = *static_cast<AppWindow*>(data)->options_.config;
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(config.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config.identifier.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                      static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&AppWindow::OnAutomationCreateView), data);
}

WebKitWebView* AppWindow::OnAutomationCreateView(WebKitAutomationSession*, gpointer data) {
  return static_cast<AppWindow*>(data)->view_;
}

}  // namespace rasu::host
