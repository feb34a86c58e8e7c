/*
 * Applies the shared security options to a libcurl handle and checks each hop of a redirected
 * request. SetSecureUrl fixes the allowed schemes and the certificate checks before the transfer
 * starts; RedirectGuard then runs during it, from the header callback, and remembers whether a hop
 * was https.
 */
#include "download/curl_options.h"

#include <cstdlib>
#include <string_view>

#include "platform/ascii_text.h"

std::string CaBundlePath() {
  const char* value = std::getenv("CURL_CA_BUNDLE");
  return value != nullptr ? value : "";
}

bool SetSecureUrl(CURL* handle, const std::string& url) {
  const bool https = StartsWithNoCase(url, "https://");
  if (!https && !StartsWithNoCase(url, "http://")) return false;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Starting on https bars http for every redirect; starting on http has to allow both, which
  // leaves the later downgrade to RedirectGuard.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // libcurl copies the text, so the temporary may go.
  if (const std::string bundle = CaBundlePath(); !bundle.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, bundle.c_str());
  }
  return true;
}

bool RedirectGuard::OnHeader(const char* line, size_t size) {
  if (handle_ == nullptr || size < 5 || !StartsWithNoCase(std::string_view(line, 5), "http/")) {
    return true;
  }
  const char* effective = nullptr;
  // While headers arrive this is the address of the current hop. For http, https, http the second
  // status line sets sawHttps_ and the third returns false.
  curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effective);
  if (effective == nullptr) return true;
  if (StartsWithNoCase(effective, "https://")) {
    sawHttps_ = true;
    return true;
  }
  return !sawHttps_;
}

namespace {

size_t GuardHeaderCallback(char* line, size_t size, size_t count, void* guard) {
  const size_t n = size * count;
  return static_cast<RedirectGuard*>(guard)->OnHeader(line, n) ? n : 0;
}

}  // namespace

void RedirectGuard::Install(CURL* handle) {
  Reset(handle);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, GuardHeaderCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

std::string CurlErrorText(CURLcode code) { return curl_easy_strerror(code); }
