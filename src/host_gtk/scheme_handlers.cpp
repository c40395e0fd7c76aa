/*
 * Answers requests for the two local schemes. The application handler offers each request to the
 * upload route first, then maps the address to a catalogue path, builds the answer on a worker and
 * finishes the request back on the main thread. The asset handler does all its work in the calling
 * thread: it resolves the path against the permissions, opens the file and hands it to WebKit as a
 * stream. Apart from uploads, answers leave through Finish, and RegisterSchemes creates the state
 * each handler receives as its data pointer.
 */
#include "host_gtk/scheme_handlers.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <sys/stat.h>

#include <cerrno>
#include <libsoup/soup.h>

#include <memory>

#include "core/thread_pool.h"
#include "host_gtk/main_thread.h"
#include "host_gtk/origins.h"
#include "host_gtk/window_rules.h"
#include "host_gtk/upload_route.h"
#include "platform/confined.h"
#include "platform/os_error.h"

namespace rasu::host {
namespace {

// State behind the application scheme. The web context owns it through the destroy callback given
// at registration; the catalogue is only borrowed.
struct AppOrigin {
  AppOrigin(const AssetCatalog* c, std::string p) : catalog(c), csp(std::move(p)) {}
  const AssetCatalog* catalog;
  std::string csp;
  // Decompressing large files (dictionaries, archives) stays off the
  // window's thread.
  ThreadPool workers{2};
};

struct AssetOrigin {
  const Permissions* permissions;
};

// The response takes its own reference to `body`, so the caller still drops the one it holds. With
// no `headers`, the type set on the response is enough and no header list is built.
void Finish(WebKitURISchemeRequest* request, GInputStream* body, gint64 size, int status, const std::string& type,
            const std::vector<std::pair<const char*, std::string>>& headers) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, size);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  if (!type.empty()) webkit_uri_scheme_response_set_content_type(response, type.c_str());
  if (!headers.empty()) {
    // Headers given here replace the response's whole header list, the type
    // included: without it a page's fetch() sees no Content-Type (the router
    // then takes a page's data for a foreign answer and reloads the page).
    SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!type.empty()) soup_message_headers_append(h, "Content-Type", type.c_str());
    for (const auto& [name, value] : headers) soup_message_headers_append(h, name, value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, h);  // takes ownership
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void FinishText(WebKitURISchemeRequest* request, int status, const std::string& text) {
  // WebKit may read the stream after this function has returned, so the text needs a heap copy;
  // GBytes deletes it with its last reference.
  auto* owned = new std::string(text);
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* body = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  Finish(request, body, static_cast<gint64>(text.size()), status, "text/plain; charset=utf-8", {});
  g_object_unref(body);
}

// The app scheme has two hosts: the application origin serves every
// embedded file, the kit origin only the HWP studio's folder.
void ServeApp(WebKitURISchemeRequest* request, gpointer data) {
  // Must come first: the upload address belongs to the application origin too, and would otherwise
  // go on to the catalogue lookup.
  if (ServeUploadRoute(request)) return;
  auto* origin = static_cast<AppOrigin*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::string folder = "/";
  auto path = AppRequestPath(uri);
  if (!path) {
    path = KitRequestPath(uri);
    folder = kKitFolder;
  }
  if (!path) {
    FinishText(request, 404, "not found");
    return;
  }
  // Keeps the request alive across the worker and the way back; the matching unref follows Finish
  // in the main-thread step.
  g_object_ref(request);
  origin->workers.Post([origin, request, folder = std::move(folder), path = std::move(*path)] {
    auto answer = std::make_shared<AssetResponse>(origin->catalog->ServeWithin(folder, path, origin->csp));
    // Needs the answer's status: any status but 200 gives no-store, while a 200 under
    // /_next/static/ may be kept for 31536000 seconds.
    std::string cache_control(AppCacheControl(path, answer->status));
    PostToMain([request, answer, cache_control = std::move(cache_control)] {
      std::vector<std::pair<const char*, std::string>> headers;
      if (answer->csp && !answer->csp->empty()) headers.emplace_back("Content-Security-Policy", *answer->csp);
      headers.emplace_back("Cache-Control", cache_control);
      // Taken before the body is moved from on the next line; afterwards its size would no longer
      // be reliable.
      gint64 size = static_cast<gint64>(answer->body.size());
      auto* owned = new std::string(std::move(answer->body));
      GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                 [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
      GInputStream* body = g_memory_input_stream_new_from_bytes(bytes);
      g_bytes_unref(bytes);
      Finish(request, body, size, answer->status, answer->content_type, headers);
      g_object_unref(body);
      g_object_unref(request);
    });
  });
}

void ServeAsset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* origin = static_cast<const AssetOrigin*>(data);
  auto path = AssetFilePath(webkit_uri_scheme_request_get_uri(request));
  if (!path) {
    FinishText(request, 400, "bad asset address");
    return;
  }
  // The file is opened at the very place the scope check resolved, with no
  // link followed on the way: a folder swapped for a link after the check
  // makes the open fail instead of serving a file outside the scope.
  auto resolved = origin->permissions->ResolveAssetPath(*path);
  if (!resolved.ok()) {
    FinishText(request, 403, resolved.error());
    return;
  }
  // O_NONBLOCK keeps a FIFO with no writer from blocking this thread in open; the S_ISREG test
  // below then turns it away.
  Fd fd = OpenNoLinks(resolved.value(), O_RDONLY | O_NONBLOCK);
  struct stat st;
  if (!fd.ok()) {
    int err = errno;
    // ELOOP, the error for a link met where none may be followed, counts as refused like EACCES;
    // other errors, such as ENOENT, answer 404.
    FinishText(request, err == EACCES || err == ELOOP ? 403 : 404, OsErrorText(err));
    return;
  }
  // Asks the open descriptor, not the path, so the type and size belong to the very file that is
  // streamed.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    FinishText(request, 404, "not a file");
    return;
  }
  // release() gives up the descriptor and TRUE makes the stream close it, so it has one owner
  // throughout.
  GInputStream* in = g_unix_input_stream_new(fd.release(), TRUE);
  // Guessed from the name alone, as no file bytes are passed in.
  gchar* type = g_content_type_guess(resolved.value().c_str(), nullptr, 0, nullptr);
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  // The asset scheme is a different origin from the page's, so without this header the page's
  // fetch() could not read the answer.
  Finish(request, in, static_cast<gint64>(st.st_size), 200, mime ? mime : "application/octet-stream",
         {{"Access-Control-Allow-Origin", kAppOrigin}});
  g_free(mime);
  g_free(type);
  g_object_unref(in);
}

}  // namespace

void RegisterSchemes(WebKitWebContext* context, const AssetCatalog& catalog, std::string csp,
                     const Permissions& permissions) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kAppScheme, kAssetScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  webkit_web_context_register_uri_scheme(context, kAppScheme, &ServeApp, new AppOrigin(&catalog, std::move(csp)),
                                         [](gpointer p) { delete static_cast<AppOrigin*>(p); });
  webkit_web_context_register_uri_scheme(context, kAssetScheme, &ServeAsset, new AssetOrigin{&permissions},
                                         [](gpointer p) { delete static_cast<AssetOrigin*>(p); });
}

}  // namespace rasu::host
