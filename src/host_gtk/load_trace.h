// Diagnostic trace of the page's loads, written only when RASU_LOAD_TRACE
// names a file: every scheme request started and answered, every resource
// the web view loads and how it ended, and the view's load events. One line
// each, with milliseconds of the monotonic clock and the thread.
#pragma once

#include <webkit2/webkit2.h>

namespace rasu::host {

bool LoadTraceOn();
void LoadTrace(const char* format, ...) G_GNUC_PRINTF(1, 2);
// Follows the view's load events and resources.
void TraceView(WebKitWebView* view);

}  // namespace rasu::host
