// One HTTPS GET with libcurl, for the updater: the release manifest and the
// package it names.
//
// Only "https://" addresses are fetched, also after redirects (a redirect to
// plain HTTP fails); the server's certificate chain and host name are always
// verified, against the system's trust store or, when `ca_file` is set, the
// certificates in that file. There is no option to turn the checks off. A
// status of 400 or above, more than `max_bytes` of body, a connection that
// cannot be made within the connect timeout or a transfer that stalls fail
// with one text naming the cause. A transfer whose `cancel` flag is set stops
// within about a second (libcurl asks at least once a second, also while
// nothing arrives) and fails with kHttpsGetCancelled.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "common/status.h"

namespace rasu {

struct HttpsGetOptions {
  std::string ca_file;                    // empty: the system's trust store
  std::size_t max_bytes = 1u << 20;       // the body's limit
  long connect_timeout_seconds = 10;
  long stall_seconds = 60;                // no byte for this long: give up
  long total_seconds = 0;                 // the whole transfer's limit; 0: none
  std::string user_agent = "rasu-updater";
  const std::atomic<bool>* cancel = nullptr;  // set: stop the transfer
};

inline constexpr char kHttpsGetCancelled[] = "앱을 닫는 중이어서 내려받기를 멈췄습니다";

// True for an address this fetch will try: "https://" and a host.
bool IsHttpsAddress(const std::string& url);

// The body of a successful answer.
Result<std::string> HttpsGet(const std::string& url, const HttpsGetOptions& options);

}  // namespace rasu
