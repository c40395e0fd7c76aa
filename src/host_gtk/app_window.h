// The main window "main": a GTK window holding the one web view.
//  - web context with a persistent data folder (localStorage survives a
//    restart), the two local schemes and the injected page scripts;
//  - navigation: the app's own pages load; http/https addresses go to the
//    system browser through the shell plugin's open check; everything else
//    is refused; no second window is ever opened;
//  - the page's confirm() gets a native OK/Cancel dialog; alert() that
//    reaches the web view shows a native message without waiting;
//  - with automation allowed (--automation), a WebDriver session drives
//    this same web view, and script dialogs are left to the driver.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "assets/catalog.h"
#include "core/core.h"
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
};

class AppWindow {
 public:
  AppWindow(Core& core, GtkUiBackend& ui, WindowOptions options);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // Creates, shows and loads the window; `on_closed` runs once it is gone
  // and the page's storage is on disk.
  Status Open(void (*on_closed)());
  // Closes the window as the user would.
  void Close();

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
  static void OnViewClose(WebKitWebView*, gpointer);
  static void OnDestroy(GtkWidget*, gpointer);
  static void OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession*, gpointer);
  static WebKitWebView* OnAutomationCreateView(WebKitAutomationSession*, gpointer);
  void OpenOutside(const std::string& uri);

  static constexpr guint kStorageCommitGraceMs = 1200;

  Core& core_;
  GtkUiBackend& ui_;
  WindowOptions options_;
  MessageChannel channel_;
  WebKitWebContext* context_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  void (*on_closed_)() = nullptr;
};

}  // namespace rasu::host
