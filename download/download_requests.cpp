// The blocking requests (probe, fetch into memory, with and without
// fail-over) and the telemetry transport with its per-address queue.
#include <exception>
#include <string>

#include "core/versions/version_map_io.h"
#include "download/blocking_request.h"
#include "download/download_manager.h"
#include "download/join_url.h"
#include "download/retry_rule.h"

namespace {

// Each request here blocks its caller: a RequestSpec is filled in, a BlockingRequest performs it,
// and the outcome is turned into a code, a message and a body for a plain callback. Probing and
// DownloadMemory walk a copy of the base addresses through AdvanceRetry, while GetToMemory tries
// one full address once. Telemetry goes through PostJson, either at once or later from a queue per
// address that gives up one body per SendQueuedPost call. Exceptions become error codes in the
// callback requests and leave an empty responseText in the telemetry path. Once running is false,
// finished requests no longer call back.
const uint8_t* BodyBytes(const std::string& body) {
  return reinterpret_cast<const uint8_t*>(body.c_str());
}

// The order matters: the size cap is tested first, so an oversized reply is named as such whatever
// curl result came with it. The HTTP status is the text only when curl itself reports no error,
// for example "503".
std::string FailureText(const RequestOutcome& outcome, size_t cap) {
  if (outcome.tooLarge) return "reply larger than " + std::to_string(cap) + " bytes";
  if (outcome.result != CURLE_OK) return CurlErrorText(outcome.result);
  return std::to_string(outcome.status);
}

}  // namespace

bool DownloadManager::ProbeUrl(const std::string& path, const std::string& body, ProbeCallback cb,
                               uint32_t userData) {
  if (activeUrls_.empty()) return false;
  const std::vector<std::string> hosts = activeUrls_;
  RetryPosition position;
  int code = 0;
  bool exists = false;
  std::string message;
  do {
    code = 0;
    exists = false;
    message.clear();
    try {
      RequestSpec spec;
      spec.url = JoinUrl(hosts[static_cast<size_t>(position.hostIndex)], path);
      spec.postBody = body;
      spec.range = "0-0";
      spec.keepBody = false;
      spec.connectMs = timeouts.probeConnectMs;
      spec.totalMs = timeouts.probeTotalMs;
      BlockingRequest request(requestHandles_, running, replyCap);
      const RequestOutcome outcome = request.Perform(spec);
      if (outcome.result == CURLE_REMOTE_FILE_NOT_FOUND) break;
      if (outcome.result == CURLE_OK && (outcome.status == 200 || outcome.status == 206)) {
        exists = true;
        break;
      }
      if (outcome.result == CURLE_OK && outcome.status == 404) break;
      code = ToCode(DownloadResult::RequestFailed);
      message = CurlErrorText(outcome.result);
    } catch (const std::exception& exception) {
      code = ToCode(DownloadResult::Error);
      message = exception.what();
    }
  } while (AdvanceRetry(position, retriesPerHost, hosts.size()) && running);
  if (cb != nullptr && running) cb(userData, code, JoinUrl(path, body), exists, message);
  return true;
}

bool DownloadManager::GetToMemory(const std::string& url, const std::string& body,
                                  ResponseCallback cb, uint32_t userData) {
  int code = 0;
  std::string message;
  std::string data;
  try {
    RequestSpec spec;
    spec.url = url;
    spec.postBody = body;
    spec.connectMs = timeouts.getConnectMs;
    spec.totalMs = timeouts.getTotalMs;
    BlockingRequest request(requestHandles_, running, replyCap);
    RequestOutcome outcome = request.Perform(spec);
    if (outcome.result != CURLE_OK || outcome.status != 200 || outcome.tooLarge) {
      code = ToCode(DownloadResult::RequestFailed);
      message = FailureText(outcome, replyCap);
    }
    // The body is kept even when the request was judged a failure, so the callback can receive an
    // error code together with the server's error page.
    data = std::move(outcome.body);
  } catch (const std::exception& exception) {
    code = ToCode(DownloadResult::Error);
    message = exception.what();
  }
  if (cb != nullptr && running) {
    // The bytes belong to the local string and are gone after this call, so a callback that needs
    // them longer must copy them.
    cb(userData, code, JoinUrl(url, body), BodyBytes(data), static_cast<int>(data.size()), message);
  }
  return true;
}

bool DownloadManager::DownloadMemory(const std::string& path, const std::string& body,
                                     ResponseCallback cb, uint32_t userData) {
  if (activeUrls_.empty()) {
    if (cb != nullptr) {
      cb(userData, ToCode(DownloadResult::Error), JoinUrl(path, body), nullptr, 0,
         "DownloadMemory URL is empty");
    }
    return false;
  }
  const std::vector<std::string> hosts = activeUrls_;
  RetryPosition position;
  int code = 0;
  std::string message;
  std::string data;
  do {
    code = 0;
    message.clear();
    // Freed, not only emptied: a try must not hold the last one's body.
    std::string().swap(data);
    try {
      RequestSpec spec;
      spec.url = JoinUrl(hosts[static_cast<size_t>(position.hostIndex)], path);
      spec.postBody = body;
      spec.connectMs = timeouts.memoryConnectMs;
      spec.totalMs = timeouts.memoryTotalMs;
      BlockingRequest request(requestHandles_, running, replyCap);
      RequestOutcome outcome = request.Perform(spec);
      data = std::move(outcome.body);
      if (outcome.result == CURLE_OK && outcome.status == 200 && !outcome.tooLarge) {
        // Callers parse the body themselves; a body that is not JSON only
        // carries the parser's errors as the message.
        std::string errors;
        if (!IsValidJsonBuffer(data.data(), data.size(), errors)) message = errors;
        break;
      }
      code = ToCode(DownloadResult::RequestFailed);
      message = FailureText(outcome, replyCap);
    } catch (const std::exception& exception) {
      code = ToCode(DownloadResult::Error);
      message = exception.what();
    }
  } while (AdvanceRetry(position, retriesPerHost, hosts.size()) && running);
  if (cb != nullptr && running) {
    cb(userData, code, JoinUrl(path, body), BodyBytes(data), static_cast<int>(data.size()),
       message);
  }
  return true;
}

void DownloadManager::PostJson(const std::string& body, const std::string& url) {
  responseText.clear();
  // Declared outside the try block so that the list is freed on the exception path too. The
  // request inside the block is destroyed first, because curl does not copy a header list and
  // needs it for the whole transfer.
  curl_slist* headers = nullptr;
  try {
    headers = curl_slist_append(nullptr, "Content-Type:application/json; charset=UTF-8");
    RequestSpec spec;
    // The attribution address takes its data as a query string, with no post body set. Every other
    // address gets the body as posted text.
    if (url == attributionUrl) {
      spec.url = url + "?" + body;
    } else {
      spec.url = url;
      spec.postBody = body;
      spec.postAsText = true;
    }
    spec.connectMs = timeouts.postConnectMs;
    spec.totalMs = timeouts.postTotalMs;
    spec.keepAlive = false;
    spec.followRedirects = false;
    spec.userAgent = false;
    spec.headers = headers;
    BlockingRequest request(requestHandles_, running, replyCap);
    // A telemetry body that fails is lost; nothing is retried or shown.
    responseText = request.Perform(spec).body;
  } catch (const std::exception&) {
  }
  curl_slist_free_all(headers);
}

void DownloadManager::Post(const std::string& body, const std::string& url, bool now) {
  if (now) {
    PostJson(body, url);
    return;
  }
  queuedPosts[url].push_back(body);
}

// Sends at most one body per call, from the first address that has any, so one call blocks for a
// single request at most. Bodies for one address leave in the order they were queued.
void DownloadManager::SendQueuedPost() {
  for (auto& [url, bodies] : queuedPosts) {
    if (bodies.empty()) continue;
    // Taken off the queue before sending, so a body that fails is not sent again.
    const std::string body = std::move(bodies.front());
    bodies.pop_front();
    PostJson(body, url);
    return;
  }
}
