#include "host_gtk/app_window.h"

#include <cstdio>

#include "host_gtk/gtk_dialogs.h"
#include "host_gtk/origins.h"
#include "host_gtk/page_scripts.h"
#include "host_gtk/scheme_handlers.h"
#include "host_gtk/upload_route.h"
#include "platform/explorer.h"
#include "plugins/common/events.h"

namespace rasu::host {
namespace {

void AddScript(WebKitUserContentManager* manager, const std::string& source) {
  if (source.empty()) return;
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

AppWindow::AppWindow(Core& core, GtkUiBackend& ui, WindowOptions options)
    : core_(core), ui_(ui), options_(std::move(options)), channel_(core) {}

Status AppWindow::Open(void (*on_closed)()) {
  on_closed_ = on_closed;
  const WindowConfig& wc = options_.config->window;

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", options_.data_dir.c_str(), "base-cache-directory", options_.cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  RegisterSchemes(context, *options_.catalog, options_.config->csp, core_.permissions());
  InstallUploadRoute(core_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(&AppWindow::OnAutomationStarted), this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  AddScript(content, BridgeScript());
  for (const std::string& script : core_.PageScripts()) AddScript(content, script);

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
  g_signal_connect(window_, "destroy", G_CALLBACK(&AppWindow::OnDestroy), this);
  ui_.Attach(window_, view_);

  webkit_web_view_load_uri(view_, AppUrl(wc.url).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  return Status::Ok();
}

AppWindow::~AppWindow() {
  if (context_ != nullptr) g_object_unref(context_);
}

void AppWindow::Close() {
  if (window_ != nullptr) gtk_window_close(window_);
}

void AppWindow::OpenOutside(const std::string& uri) {
  if (core_.permissions().CheckShellOpen(uri)) return;
  (void)OpenWithDesktop(uri);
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
  if (webkit_web_view_is_controlled_by_automation(view)) return FALSE;  // the driver answers
  MessageSpec spec;
  spec.message = webkit_script_dialog_get_message(dialog);
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      // The page goes on at once; the message stays until the user closes it.
      ShowMessageDialog(self->window_, spec, [](std::size_t) {});
      return TRUE;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      // The page waits for the answer; the main loop keeps running meanwhile.
      spec.buttons = {"확인", "취소"};
      webkit_script_dialog_ref(dialog);
      ShowMessageDialog(self->window_, spec, [dialog](std::size_t chosen) {
        webkit_script_dialog_confirm_set_confirmed(dialog, chosen == 0);
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
      });
      return TRUE;
    default:
      return FALSE;  // prompt and leave-page questions: the web view's own
  }
}

void AppWindow::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document replaced the page: its event listeners are gone.
  if (event == WEBKIT_LOAD_COMMITTED) ForgetPageListeners(static_cast<AppWindow*>(data)->core_, "main");
}

void AppWindow::OnViewClose(WebKitWebView*, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  if (self->window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(self->window_));
}

void AppWindow::OnDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  CloseOpenDialogs();
  self->ui_.Detach();
  self->channel_.Detach();
  self->window_ = nullptr;
  self->view_ = nullptr;
  // The page's localStorage reaches the disk in a transaction that the
  // network process commits about half a second after the last write, and
  // that process ends with ours. So the process stays a moment after the
  // window is gone, with the web context (and the network process) alive.
  g_timeout_add(
      kStorageCommitGraceMs,
      +[](gpointer window) -> gboolean {
        auto* w = static_cast<AppWindow*>(window);
        if (w->on_closed_) w->on_closed_();
        return G_SOURCE_REMOVE;
      },
      self);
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
