// A content server on 127.0.0.1 for the engine's tests, over HTTP or HTTPS,
// serving files from memory with byte ranges, and fault switches that a
// test flips per path prefix: error statuses, ignored ranges, short 206
// replies, resets mid-body, throttling, stalls, drips, redirects. It records every
// request. Its handlers run on the server's own threads; the switches and
// the record are behind a lock.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dltest {

struct Faults {
  int status = 0;               // answer every request with this status
  bool ignoreRange = false;     // answer 200 with the whole file
  int shortReplies = 0;         // this many 206 replies carry half the range
  int resets = 0;               // this many replies close the connection mid-body
  int64_t throttle = 0;         // bytes per second, 0 unlimited
  bool stall = false;           // send the headers, then nothing
  bool stallFiles = false;      // the same for files but the ".txt" lists
  bool holdAfterBody = false;   // send the whole body, then keep the reply open
  bool drip = false;            // ranged replies send a byte every half second
  bool dripAll = false;         // every reply sends a byte a second
  uint64_t endless = 0;         // files but the ".txt" lists: 200 with this many made-up bytes
  bool endlessUnsized = false;  // ... sent chunked, with no length said
  int delayMs = 0;              // wait before answering
  std::string redirectTo{};     // answer 302 to this address + path
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string range;  // the Range header as sent, empty without one
  std::string body;
  std::string contentType;
  std::string userAgent;
  std::string tick;   // the "t" query parameter
  std::string query;  // the whole query, for GETs that carry one
};

class FakeContentServer {
 public:
  // HTTP without certificate files; HTTPS with them.
  FakeContentServer();
  FakeContentServer(const std::string& certFile, const std::string& keyFile);
  ~FakeContentServer();
  FakeContentServer(const FakeContentServer&) = delete;
  FakeContentServer& operator=(const FakeContentServer&) = delete;

  // The server's base address with a path prefix that names a "host":
  // Base("a") is "http://127.0.0.1:port/a/".
  std::string Base(const std::string& prefix) const;
  int port() const { return port_; }

  // A file served under every prefix, at prefix + "/" + name.
  void AddFile(const std::string& name, std::string content);
  void SetFaults(const std::string& prefix, Faults faults);

  std::vector<RecordedRequest> Requests() const;
  // Requests whose path starts with "/" + prefix + "/".
  std::vector<RecordedRequest> RequestsTo(const std::string& prefix) const;
  int MaxConcurrent() const { return maxConcurrent_.load(); }
  // Releases stalled replies, so the server can stop.
  void ReleaseStalls() { stopping_ = true; }
  // Ends the stalled replies (their connections close) and lets no reply
  // stall from now on; the server goes on serving.
  void EndStalls() { stallsEnded_ = true; }

 private:
  void Handle(const httplib::Request& request, httplib::Response& response);
  void Start();

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool https_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, Faults> faults_;
  std::vector<RecordedRequest> requests_;
  std::atomic<int> concurrent_{0};
  std::atomic<int> maxConcurrent_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> stallsEnded_{false};
};

// Deterministic content of a given size.
std::string MakeContent(size_t size, uint32_t seed);
std::string Md5Of(const std::string& content);

}  // namespace dltest
