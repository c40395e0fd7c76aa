#include "host_gtk/load_trace.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace rasu::host {
namespace {

std::FILE* TraceFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("RASU_LOAD_TRACE");
    return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

std::mutex trace_mu;

const char* EventName(WebKitLoadEvent event) {
  switch (event) {
    case WEBKIT_LOAD_STARTED: return "started";
    case WEBKIT_LOAD_REDIRECTED: return "redirected";
    case WEBKIT_LOAD_COMMITTED: return "committed";
    case WEBKIT_LOAD_FINISHED: return "finished";
  }
  return "?";
}

void OnLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  LoadTrace("load %s %s", EventName(event), uri ? uri : "");
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer) {
  LoadTrace("load-failed %s %s %s", EventName(event), uri ? uri : "", error ? error->message : "");
  return FALSE;
}

void OnResourceFinished(WebKitWebResource* resource, gpointer) {
  LoadTrace("res-finished %p %s", static_cast<void*>(resource), webkit_web_resource_get_uri(resource));
}

void OnResourceFailed(WebKitWebResource* resource, GError* error, gpointer) {
  LoadTrace("res-failed %p %s %s", static_cast<void*>(resource), webkit_web_resource_get_uri(resource),
            error ? error->message : "");
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
void OnResource(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest* request, gpointer) {
  LoadTrace("res-started %p %s", static_cast<void*>(resource), webkit_uri_request_get_uri(request));
  g_signal_connect(resource, "finished", G_CALLBACK(&OnResourceFinished), nullptr);
  g_signal_connect(resource, "failed", G_CALLBACK(&OnResourceFailed), nullptr);
}
G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace

bool LoadTraceOn() { return TraceFile() != nullptr; }

void LoadTrace(const char* format, ...) {
  std::FILE* file = TraceFile();
  if (file == nullptr) return;
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(trace_mu);
  std::fprintf(file, "%.3f t%ld %s\n", g_get_monotonic_time() / 1000.0, static_cast<long>(syscall(SYS_gettid)), line);
  std::fflush(file);
}

void TraceView(WebKitWebView* view) {
  if (!LoadTraceOn()) return;
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoad), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(&OnLoadFailed), nullptr);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(&OnResource), nullptr);
}

}  // namespace rasu::host
