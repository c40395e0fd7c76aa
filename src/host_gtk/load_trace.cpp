/*
 * Appends timestamped lines about a web view's loading to a trace file, and does nothing when no
 * file is open. TraceView connects the signal handlers, and they all write through LoadTrace,
 * which may be called from several threads. Handlers whose return value could settle an event
 * return FALSE, so tracing leaves the decision to others. Finished loads are looked at again a
 * second later, with load_starts telling whether another load has begun since.
 */
#include "host_gtk/load_trace.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace rasu::host {
namespace {

// The environment is read once, at the first call, and the outcome is kept, even a null one from
// an unset or empty variable or a failed open. The file stays open until the process ends.
std::FILE* TraceFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("RASU_LOAD_TRACE");
    return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

// Keeps the write and flush of one line together when several threads trace at once.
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

// Counts the starts of all traced views together. It has no lock because only OnLoad and its timer
// touch it, both on the main loop.
unsigned load_starts = 0;

struct FinishCheck {
  // Holds the reference taken in OnLoad, so the view outlives the wait; the timer gives it back.
  WebKitWebView* view;
  // The value of load_starts when the load finished.
  unsigned starts;
};

void OnLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED) ++load_starts;
  const char* uri = webkit_web_view_get_uri(view);
  // The address can be null, which "%s" must not be given.
  LoadTrace("load %s %s loading=%d progress=%.2f", EventName(event), uri ? uri : "",
            webkit_web_view_is_loading(view), webkit_web_view_get_estimated_load_progress(view));
  if (event != WEBKIT_LOAD_FINISHED) return;
  // A finished load the view still counts as loading a second later is one
  // the view's own load state never saw end.
  g_object_ref(view);
  g_timeout_add(1000, +[](gpointer data) -> gboolean {
    auto* check = static_cast<FinishCheck*>(data);
    WebKitWebView* v = check->view;
    const char* now = webkit_web_view_get_uri(v);
    // A newer load explains a view that is loading again, so it is ruled out before STUCK is
    // written: a count of 3 then and now with loading still true is STUCK, while 3 then and 4 now
    // is not.
    const bool later = check->starts != load_starts;
    LoadTrace("after-finish %s loading=%d progress=%.2f%s", now ? now : "", webkit_web_view_is_loading(v),
              webkit_web_view_get_estimated_load_progress(v),
              later ? " (a later load started)" : webkit_web_view_is_loading(v) ? " STUCK" : "");
    g_object_unref(v);
    delete check;
    // Makes the timer fire once; a second run would use the deleted check.
    return G_SOURCE_REMOVE;
  }, new FinishCheck{view, load_starts});
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer) {
  LoadTrace("load-failed %s %s %s", EventName(event), uri ? uri : "", error ? error->message : "");
  return FALSE;
}

// WebKit emits this after a failure too, following "failed", so the line alone does not mean
// success.
void OnResourceFinished(WebKitWebResource* resource, gpointer) {
  LoadTrace("res-finished %p %s", static_cast<void*>(resource), webkit_web_resource_get_uri(resource));
}

void OnResourceFailed(WebKitWebResource* resource, GError* error, gpointer) {
  LoadTrace("res-failed %p %s %s", static_cast<void*>(resource), webkit_web_resource_get_uri(resource),
            error ? error->message : "");
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
void OnResource(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest* request, gpointer) {
  // The pointer is printed so that the start and end lines of one resource can be paired when
  // several load the same address.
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
  // Formatted before the lock is taken, so threads wait only for the write. Text beyond 4095 bytes
  // is cut off.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(trace_mu);
  // The clock counts microseconds: 1234567 is written as 1234.567 milliseconds.
  std::fprintf(file, "%.3f t%ld %s\n", g_get_monotonic_time() / 1000.0, static_cast<long>(syscall(SYS_gettid)), line);
  // Flushed per line so that the trace survives a process that ends abruptly.
  std::fflush(file);
}

gboolean OnPolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // The type decides which class `decision` has, so the response case must return before the
  // navigation cast below. Navigation and new-window decisions share that class.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    LoadTrace("policy response %s", webkit_uri_response_get_uri(response));
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  LoadTrace("policy %s %s nav-type=%d user=%d", type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ? "navigation" : "new-window",
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)),
            webkit_navigation_action_get_navigation_type(action), webkit_navigation_action_is_user_gesture(action));
  return FALSE;
}

// Serves both connected properties; the name in `spec` tells which one changed.
void OnNotify(GObject* object, GParamSpec* spec, gpointer) {
  WebKitWebView* view = WEBKIT_WEB_VIEW(object);
  const char* uri = webkit_web_view_get_uri(view);
  LoadTrace("notify %s loading=%d uri=%s", g_param_spec_get_name(spec), webkit_web_view_is_loading(view), uri ? uri : "");
}

void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  LoadTrace("web-process-terminated %d", reason);
}

gboolean OnDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  LoadTrace("script-dialog %d", webkit_script_dialog_get_dialog_type(dialog));
  return FALSE;
}

void TraceView(WebKitWebView* view) {
  // Leaves before connecting anything, so an untraced view carries no extra handlers.
  if (!LoadTraceOn()) return;
  // Connected before the window's own handler, which decides.
  g_signal_connect(view, "decide-policy", G_CALLBACK(&OnPolicy), nullptr);
  g_signal_connect(view, "notify::is-loading", G_CALLBACK(&OnNotify), nullptr);
  g_signal_connect(view, "notify::uri", G_CALLBACK(&OnNotify), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OnTerminated), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(&OnDialog), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoad), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(&OnLoadFailed), nullptr);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(&OnResource), nullptr);
}

}  // namespace rasu::host
