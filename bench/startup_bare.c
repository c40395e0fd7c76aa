/* The yardstick of the start-up benchmark: a bare WebKitGTK window, as
 * small as a window with a page can be. It loads one page from a custom
 * scheme (as the app serves its front end), the page makes one command
 * round trip through a script message handler with reply (as the app's
 * commands do), and once the answer is in the page and painted the process
 * prints the milliseconds since it started ("home_ms", the line the app
 * prints when its home page is shown) and ends; with RASU_BENCH_STARTUP=pss
 * it keeps running so that the benchmark can read its memory. Not part of
 * the app. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html lang=\"ko\"><meta charset=\"utf-8\"><title>bare</title>"
    "<body><h1>라수</h1><script>"
    "window.webkit.messageHandlers.bench.postMessage('{\"cmd\":\"ping\"}').then(function(a){"
    "document.body.dataset.answer=a;requestAnimationFrame(function(){setTimeout(function(){"
    "window.webkit.messageHandlers.ready.postMessage(performance.now());},0);});});"
    "</script></body></html>";

static double ProcessAgeMs(void) {
  /* Start time of this process (clock ticks since boot) against now. */
  FILE* f = fopen("/proc/self/stat", "r");
  char buf[2048];
  size_t n = f ? fread(buf, 1, sizeof buf - 1, f) : 0;
  if (f) fclose(f);
  buf[n] = 0;
  char* p = strrchr(buf, ')');
  unsigned long long start = 0;
  if (p) {
    int field = 2;
    for (char* tok = strtok(p + 1, " "); tok; tok = strtok(NULL, " ")) {
      if (++field == 22) {
        start = strtoull(tok, NULL, 10);
        break;
      }
    }
  }
  struct timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  double now_ms = ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
  return now_ms - start * 1000.0 / sysconf(_SC_CLK_TCK);
}

static void Serve(WebKitURISchemeRequest* request, gpointer data) {
  GInputStream* body = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, NULL);
  webkit_uri_scheme_request_finish(request, body, sizeof kPage - 1, "text/html");
  g_object_unref(body);
}

static gboolean OnCommand(WebKitUserContentManager* m, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer data) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "o\"pong\"");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

static void OnReady(WebKitUserContentManager* m, gpointer result, gpointer data) {
  printf("home_ms %.1f\n", ProcessAgeMs());
  fflush(stdout);
  const char* mode = getenv("RASU_BENCH_STARTUP");
  if (mode == NULL || strcmp(mode, "pss") != 0) _exit(0);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* home = g_get_user_config_dir();
  char* data_dir = g_build_filename(home, "startup-bare", "data", NULL);
  char* cache_dir = g_build_filename(home, "startup-bare", "cache", NULL);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, NULL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  webkit_web_context_register_uri_scheme(context, "bare", Serve, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", NULL);
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(OnCommand), NULL);
  webkit_user_content_manager_register_script_message_handler(content, "ready");
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(OnReady), NULL);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, NULL));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
