// The options every request and transfer of the engine carries: server
// certificate and host name verified against the system's CA bundle (or
// the file CURL_CA_BUNDLE names), only http and https, also on redirects,
// and never from https down to http. Any thread, on a handle it owns.
#pragma once

#include <curl/curl.h>

#include <string>

// Sets url with the security options above; false (nothing requested)
// when the address is not http or https.
bool SetSecureUrl(CURL* handle, const std::string& url);

// Watches the status line of every reply of one request: once a hop was
// https, a later hop over http ends the transfer (the redirect options
// alone cannot refuse http -> https -> http).
class RedirectGuard {
 public:
  // Starts watching a new request on handle.
  void Reset(CURL* handle) {
    handle_ = handle;
    sawHttps_ = false;
  }
  // For a header callback: false when the reply must be refused.
  bool OnHeader(const char* line, size_t size);
  // Installs a header callback that does only this check.
  void Install(CURL* handle);

 private:
  CURL* handle_ = nullptr;
  bool sawHttps_ = false;
};

// libcurl's text for a result code.
std::string CurlErrorText(CURLcode code);

// The value of CURL_CA_BUNDLE, empty when unset.
std::string CaBundlePath();
