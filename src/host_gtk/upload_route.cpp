/*
 * Takes one piece of an upload per request and passes it to the staging code. The checks run in
 * the calling thread, from cheap to costly: address, installed core, method, page, query, and last
 * the body. A worker then appends the piece, and the result returns to the main thread, where the
 * request is finished. InstallUploadRoute must have run before pieces are accepted.
 */
#include "host_gtk/upload_route.h"

#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <string>

#include "commands/upload_staging.h"
#include "core/core.h"
#include "core/thread_pool.h"
#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/upload_address.h"

namespace rasu::host {
namespace {

// Borrowed, not owned; null until InstallUploadRoute stores it, which ServeUploadRoute answers
// with 503.
std::atomic<Core*> route_core{nullptr};

// Writing and hashing stay off the window's thread; the pieces the page
// keeps in flight are written side by side.
ThreadPool& Workers() {
  // Created on first use and never deleted, so no destructor runs for it at process exit.
  static auto* pool = new ThreadPool(4);
  return *pool;
}

void Finish(WebKitURISchemeRequest* request, int status, std::string text, const char* type) {
  gint64 size = static_cast<gint64>(text.size());
  auto* owned = new std::string(std::move(text));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* body = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, size);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

void FinishText(WebKitURISchemeRequest* request, int status, std::string text) {
  Finish(request, status, std::move(text), "text/plain; charset=utf-8");
}

// The body, at most `limit` + 1 bytes of it (more is refused by the
// caller), read in one call into a buffer of that size.
bool ReadBody(WebKitURISchemeRequest* request, std::size_t limit, std::string& out, std::string& error) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) return true;  // an empty piece
  std::unique_ptr<char[]> buf(new char[limit + 1]);
  gsize n = 0;
  GError* err = nullptr;
  // Keeps reading until the buffer is full or the body ends, so a short count in `n` means the
  // whole body was read.
  bool ok = g_input_stream_read_all(body, buf.get(), limit + 1, &n, nullptr, &err) != FALSE;
  if (!ok) {
    error = err != nullptr ? err->message : "the request body cannot be read";
    if (err != nullptr) g_error_free(err);
  } else {
    out.assign(buf.get(), n);
  }
  // WebKit handed over a reference of our own to the body stream, so it is dropped on success and
  // failure alike.
  g_object_unref(body);
  return ok;
}

}  // namespace

void InstallUploadRoute(Core& core) { route_core.store(&core); }

bool ServeUploadRoute(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Leaves the request untouched on false, so the caller can still serve it as an ordinary
  // address.
  if (uri == nullptr || !IsUploadRoute(uri)) return false;
  Core* core = route_core.load();
  if (core == nullptr) {
    FinishText(request, 503, "upload route not ready");
    return true;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::string_view(method) != "POST") {
    FinishText(request, 405, "POST only");
    return true;
  }
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  if (page == nullptr || !IsAppUri(page)) {
    FinishText(request, 403, "not allowed from this page");
    return true;
  }
  // IsUploadRoute also accepts malformed queries, so one with a repeated key or without `total`
  // gets as far as this and ends in 400.
  auto address = ParseUploadAddress(uri);
  if (!address) {
    FinishText(request, 400, staging::kBadUploadId);
    return true;
  }
  // The body is already in this process; reading it is a copy.
  auto body = std::make_shared<std::string>();
  std::string error;
  if (!ReadBody(request, staging::kPieceLimit, *body, error)) {
    FinishText(request, 400, error);
    return true;
  }
  // The one byte read beyond the limit decides: a body of exactly kPieceLimit passes, a longer one
  // arrives as kPieceLimit + 1 bytes and gets 413.
  if (body->size() > staging::kPieceLimit) {
    FinishText(request, 413, staging::kPieceTooLarge);
    return true;
  }
  // Holds the request until the main-thread step has finished it and drops this reference.
  g_object_ref(request);
  // Copied here so that the worker uses its own string and does not touch the core.
  std::string config = core->env().app_config;
  Workers().Post([request, body, config = std::move(config), address = std::move(*address)] {
    auto answer = std::make_shared<Result<Json>>(
        staging::AppendPiece(config, address.id, address.offset, address.total, *body));
    PostToMain([request, answer] {
      if (answer->ok()) {
        Finish(request, 200, answer->value().dump(), "application/json");
      } else {
        FinishText(request, 400, answer->error());
      }
      g_object_unref(request);
    });
  });
  // True means the request is taken, not answered yet; the caller must not finish it as well.
  return true;
}

}  // namespace rasu::host
