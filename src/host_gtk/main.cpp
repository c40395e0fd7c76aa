// The desktop app: one process, the GTK main loop on the main thread, one
// window "main" with the web view. Start-up order:
//   1. the core with its plugins (built-in ones, then sql, shell, fs,
//      dialog, updater);
//   2. the compiled configuration and the embedded front end, built on a
//      thread with an 8 MiB stack that is joined at once;
//   3. the plugins initialised in order: the SQL bridge opens rasu.db in the
//      application configuration folder before any window exists;
//   3a. the front end's fonts given to fontconfig (UseBundledFonts), copied
//      while GTK starts and before the window's web process does;
//   4. the window "main" on "/dashboard", then the main loop.
// Every start-up failure ends the process with status 101 and a line on
// standard error. Closing the window ends it with status 0, soon after the
// close even when a write was running (it is rolled back).
//
// Only option: --automation lets a WebDriver session (WebKitWebDriver)
// drive the window; without it the web view refuses automation.
// RASU_BENCH_STARTUP and RASU_PRINT_TO_PDF, the start-up benchmark's and
// the end-to-end tests' hooks, are honoured only by a build configured with
// -DRASU_TEST_HOOKS=ON (test_hooks.h); the app as shipped ignores them.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "assets/catalog.h"
#include "core/core.h"
#include "host_gtk/app_window.h"
#include "host_gtk/bundled_fonts.h"
#include "host_gtk/document_printer.h"
#include "host_gtk/gtk_ui_backend.h"
#include "host_gtk/test_hooks.h"
#include "manifest/app_context.h"
#include "manifest/config.h"
#include "platform/startup.h"
#include "plugins/plugins.h"

namespace {

void QuitLoop() { gtk_main_quit(); }

gboolean OnTerminate(gpointer window) {
  static_cast<rasu::host::AppWindow*>(window)->Close();
  return G_SOURCE_CONTINUE;
}

// Called by the shell once the window "main" exists; nothing to set up.
rasu::Status setup_hook(rasu::host::AppWindow&) { return rasu::Status::Ok(); }

// Makes the fonts the front end brings known to fontconfig (see
// bundled_fonts.h): names the fontconfig file before GTK reads the
// configuration, and copies the fonts on a thread of their own while GTK
// starts (the first start's copy takes about 75 ms). Without them the
// bulletin designs fall back to the system's sans font; the app's own text
// names none of them.
std::thread UseBundledFonts(const rasu::AssetCatalog& catalog, const std::string& root) {
  const char* current = std::getenv("FONTCONFIG_FILE");
  rasu::Result<std::string> conf =
      rasu::host::WriteFontconfig(root, rasu::host::BaseFontconfig(current != nullptr ? current : "", root));
  if (!conf.ok()) {
    std::fprintf(stderr, "rasu: the bulletin fonts are not installed: %s\n", conf.error().c_str());
    return {};
  }
  setenv("FONTCONFIG_FILE", conf.value().c_str(), 1);
  return std::thread([&catalog, root] {
    rasu::Status installed = rasu::host::InstallBundledFonts(catalog, root);
    if (!installed.ok()) std::fprintf(stderr, "rasu: the bulletin fonts are not installed: %s\n", installed.message().c_str());
  });
}

// The start-up sequence; returns the exit status after the window closed.
int run(bool automation) {
  rasu::host::GtkUiBackend ui;
  rasu::Core core(rasu::Environment::FromSystem(), &ui);
  rasu::RegisterPlugins(core);

  rasu::AppContext context;
  std::string context_error;
  rasu::RunOnContextThread([&] {
    try {
      context = rasu::build_app_context_shim(rasu::EmbeddedCatalog());
    } catch (const std::exception& e) {
      context_error = e.what();
    }
  });
  if (context.config == nullptr || context.assets == nullptr) {
    rasu::FatalStartup("the generated application context panicked during creation: " + context_error);
  }
  const rasu::AppConfig* config = context.config;
  const rasu::AssetCatalog* catalog = context.assets;

  rasu::Status init = core.InitPlugins(config->plugins);
  if (!init.ok()) rasu::FatalStartup(std::string(rasu::kLaunchFailed) + ": " + init.message());
  if (core.env().app_config.empty()) rasu::FatalStartup(std::string(rasu::kLaunchFailed) + ": unknown path");
  std::thread fonts = UseBundledFonts(*catalog, core.env().app_config + "/webview/fonts");
  if (!gtk_init_check(nullptr, nullptr)) {
    rasu::FatalStartup(std::string(rasu::kLaunchFailed) + ": the display cannot be opened");
  }

  rasu::host::WindowOptions options;
  options.config = config;
  options.catalog = catalog;
  options.data_dir = core.env().app_config + "/webview/data";
  options.cache_dir = core.env().app_config + "/webview/cache";
  options.automation = automation;
  rasu::host::TestHooks hooks = rasu::host::ReadTestHooks();
  options.report_ready = hooks.report_ready;
  options.report_memory = hooks.report_memory;
  if (!hooks.print_to_pdf.empty()) rasu::host::SetPrintToPdfFolder(hooks.print_to_pdf);
  // The window's web process reads the fonts the copy is writing.
  if (fonts.joinable()) fonts.join();
  rasu::host::AppWindow window(core, ui, options);
  // A polite stop (SIGTERM, Ctrl+C) closes the window without asking the
  // page (nobody may be there to answer); the page's storage is still
  // written out before the process ends.
  g_unix_signal_add(SIGTERM, &OnTerminate, &window);
  g_unix_signal_add(SIGINT, &OnTerminate, &window);
  rasu::Status opened = window.Open(&QuitLoop);
  if (!opened.ok()) rasu::FatalStartup("Failed to setup app: " + opened.message());
  rasu::Status setup = setup_hook(window);
  if (!setup.ok()) rasu::FatalStartup("Failed to setup app: " + setup.message());

  gtk_main();
  if (window.Abandoned()) {
    // What is still running is not waited for (see AppWindow::Abandoned).
    std::fflush(nullptr);
    _exit(0);
  }
  ui.Shutdown();
  core.Shutdown();
  return 0;
}

int program_main(int argc, char** argv) {
  bool automation = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") automation = true;
  }
  return run(automation);
}

}  // namespace

int main(int argc, char** argv) { return program_main(argc, argv); }
