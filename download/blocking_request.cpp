#include "download/blocking_request.h"

#include <algorithm>

namespace {

// A probe that the server answers with a whole file stops after this much.
constexpr size_t kUnkeptBodyBytes = 64 * 1024;

}  // namespace

BlockingRequest::BlockingRequest(std::vector<CURL*>& registry, const std::atomic<bool>& running,
                                 size_t cap)
    : registry_(registry), running_(running), cap_(cap) {
  handle_ = curl_easy_init();
  // Registered before any option is set, so the engine's end can free it.
  if (handle_ != nullptr) registry_.push_back(handle_);
}

// A handle no longer in the registry was freed by the engine, and cleaning it up again would be a
// double free.
BlockingRequest::~BlockingRequest() {
  if (handle_ == nullptr) return;
  const auto found = std::find(registry_.begin(), registry_.end(), handle_);
  if (found != registry_.end()) {
    registry_.erase(found);
    curl_easy_cleanup(handle_);
  }
}

size_t BlockingRequest::Write(char* data, size_t size, size_t count, void* pointer) {
  auto* self = static_cast<BlockingRequest*>(pointer);
  const size_t n = size * count;
  if (!self->running_) return 0;
  if (!self->keepBody_) {
    if (self->outcome_.body.size() + n > kUnkeptBodyBytes) {
      self->cutOff_ = true;
      return 0;
    }
    self->outcome_.body.append(data, n);
    return n;
  }
  std::string& body = self->outcome_.body;
  if (body.size() + n > self->cap_) {
    self->outcome_.tooLarge = true;
    return 0;
  }
  if (body.size() + n > body.capacity()) {
    // Grown by hand up to the cap, never past it: the string's own doubling
    // would hold up to twice the cap for a reply just below it.
    body.reserve(std::min(self->cap_, std::max(body.size() + n, 2 * body.capacity())));
  }
  body.append(data, n);
  return n;
}

// A nonzero return aborts the transfer. libcurl also calls this while no data arrives, so a
// stalled request still notices the cleared flag.
int BlockingRequest::Progress(void* pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<BlockingRequest*>(pointer)->running_ ? 0 : 1;
}

RequestOutcome BlockingRequest::Perform(const RequestSpec& spec) {
  outcome_ = RequestOutcome{};
  keepBody_ = spec.keepBody;
  cutOff_ = false;
  if (handle_ == nullptr) {
    outcome_.result = CURLE_OUT_OF_MEMORY;
    return outcome_;
  }
  if (!SetSecureUrl(handle_, spec.url)) {
    outcome_.result = CURLE_UNSUPPORTED_PROTOCOL;
    return outcome_;
  }
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
  // A reply that announces more than the cap ends before its body.
  if (spec.keepBody) {
    curl_easy_setopt(handle_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap_));
  }
  redirectGuard_.Install(handle_);
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, spec.connectMs);
  curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, spec.totalMs);
  if (spec.userAgent) curl_easy_setopt(handle_, CURLOPT_USERAGENT, "libcurl-agent/1.0");
  if (spec.keepAlive) {
    curl_easy_setopt(handle_, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle_, CURLOPT_TCP_KEEPIDLE, 120L);
    curl_easy_setopt(handle_, CURLOPT_TCP_KEEPINTVL, 20L);
  }
  if (spec.followRedirects) {
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, 10L);
  }
  if (spec.range != nullptr) curl_easy_setopt(handle_, CURLOPT_RANGE, spec.range);
  if (spec.headers != nullptr) curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, spec.headers);
  if (!spec.postBody.empty()) {
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, spec.postBody.c_str());
    if (!spec.postAsText) {
      curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(spec.postBody.size()));
    }
  }
  outcome_.result = curl_easy_perform(handle_);
  // A body cut off on purpose is not a failure of the request.
  if (cutOff_ && outcome_.result == CURLE_WRITE_ERROR) outcome_.result = CURLE_OK;
  if (outcome_.result == CURLE_FILESIZE_EXCEEDED) outcome_.tooLarge = true;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &outcome_.status);
  // What came of a reply past the cap is of no use to anyone.
  if (outcome_.tooLarge) std::string().swap(outcome_.body);
  return std::move(outcome_);
}
