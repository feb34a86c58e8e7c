// One blocking request of the engine: a fresh libcurl handle, registered
// with the engine while it exists, performed to its end on the calling
// thread. Ends early, promptly, once the engine's running flag is cleared;
// a reply body larger than the cap ends it too. Worker thread.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "download/curl_options.h"

struct RequestSpec {
  std::string url;
  std::string postBody;     // non-empty: a POST of these bytes
  bool postAsText = false;  // the body ends at its first zero byte
  const char* range = nullptr;
  long connectMs = 10000;
  long totalMs = 60000;
  bool keepAlive = true;
  bool followRedirects = true;
  bool userAgent = true;
  bool keepBody = true;  // false: the body is read only far enough to know it came
  curl_slist* headers = nullptr;
};

struct RequestOutcome {
  CURLcode result = CURLE_OK;
  long status = 0;
  std::string body;
  bool tooLarge = false;  // the body passed (or said it would pass) the cap; none is kept
};

class BlockingRequest {
 public:
  BlockingRequest(std::vector<CURL*>& registry, const std::atomic<bool>& running, size_t cap);
  ~BlockingRequest();
  BlockingRequest(const BlockingRequest&) = delete;
  BlockingRequest& operator=(const BlockingRequest&) = delete;

  RequestOutcome Perform(const RequestSpec& spec);

 private:
  static size_t Write(char* data, size_t size, size_t count, void* self);
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  std::vector<CURL*>& registry_;
  const std::atomic<bool>& running_;
  const size_t cap_;
  CURL* handle_ = nullptr;
  RedirectGuard redirectGuard_;
  RequestOutcome outcome_;
  bool keepBody_ = true;
  bool cutOff_ = false;
};
