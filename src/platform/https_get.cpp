/*
 * Fetches one address into memory with a libcurl handle made for that call. HttpsGet checks the
 * address, sets the options and runs the transfer on the calling thread; libcurl meanwhile calls
 * OnData for each piece of the body and StopWhenCancelled for the cancel flag. Body carries the
 * received bytes and the reason for a refusal back from the callback.
 */
#include "platform/https_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace rasu {
namespace {

struct Body {
  std::string data;
  std::size_t limit = 0;
  bool too_large = false;
};

std::size_t OnData(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  // A piece that would pass the limit is dropped whole: with a limit of 100 and 90 bytes held, 20
  // more are refused. Checking before the append keeps memory bounded even when the server
  // announces no length.
  if (body->data.size() + n > body->limit) {
    body->too_large = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  body->data.append(ptr, n);
  return n;
}

// libcurl's progress callback: a non-zero answer aborts the transfer.
int StopWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Runs inside curl_easy_perform; the flag is atomic so that another thread can set it.
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void GlobalInit() {
  static std::once_flag once;
  // Threads that arrive during the first initialisation wait here until it is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool IsHttpsAddress(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  const char first = url[kScheme.size()];
  return first != '/' && first != '?' && first != '#' && url.find_first_of(" \t\r\n") == std::string::npos;
}

Result<std::string> HttpsGet(const std::string& url, const HttpsGetOptions& options) {
  using R = Result<std::string>;
  if (!IsHttpsAddress(url)) return R::Error("HTTPS 주소만 사용할 수 있습니다: " + url);
  GlobalInit();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return R::Error("네트워크 라이브러리를 시작하지 못했습니다");
  CURL* c = curl.get();
  Body body;
  body.limit = options.max_bytes;
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects have a list of their own in libcurl, so both are set.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
  // Without this an error page would come back as a successful body.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
  // Together with the next limit this ends a transfer averaging under 1 byte per second for
  // `stall_seconds`; a slow but moving one goes on.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stall_seconds);
  if (options.total_seconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, options.total_seconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  if (options.cancel != nullptr) {
    // A flag set beforehand ends the call before any connection is made.
    if (options.cancel->load()) return R::Error(kHttpsGetCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &StopWhenCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.cancel));
    // libcurl calls the progress function only when this is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  CURLcode rc = curl_easy_perform(c);
  // Tested before `rc`, which would only report a general write error here.
  if (body.too_large) return R::Error("받은 내용이 너무 큽니다: " + url);
  if (rc == CURLE_ABORTED_BY_CALLBACK) return R::Error(kHttpsGetCancelled);
  if (rc != CURLE_OK) {
    // The buffer holds the more specific text, but libcurl may leave it empty.
    std::string why = error[0] != '\0' ? error : curl_easy_strerror(rc);
    return R::Error("내려받기 실패 (" + url + "): " + why);
  }
  return std::move(body.data);
}

}  // namespace rasu
