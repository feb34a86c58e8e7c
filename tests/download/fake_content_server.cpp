#include "download/fake_content_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/files/md5.h"

namespace dltest {

namespace {

// The prefix of "/a/file": "a".
std::string PrefixOf(const std::string& path) {
  // The search starts at 1 to skip the leading slash. "/a/dir/f.bin" gives the prefix "a" and, in
  // NameOf, the name "dir/f.bin"; a path without a second slash gives an empty string for both.
  const size_t second = path.find('/', 1);
  return second == std::string::npos ? std::string() : path.substr(1, second - 1);
}

std::string NameOf(const std::string& path) {
  const size_t second = path.find('/', 1);
  return second == std::string::npos ? std::string() : path.substr(second + 1);
}

void SleepMs(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string MakeContent(size_t size, uint32_t seed) {
  std::string content(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    // The unsigned arithmetic wraps at 32 bits by design. The top byte is taken because the low
    // bits of such a generator repeat after short periods. The same seed gives the same bytes on
    // every run, whatever the size.
    state = state * 1664525u + 1013904223u;
    content[i] = static_cast<char>(state >> 24);
  }
  return content;
}

std::string Md5Of(const std::string& content) { return Md5Hex(content.data(), content.size()); }

FakeContentServer::FakeContentServer() : server_(std::make_unique<httplib::Server>()) { Start(); }

FakeContentServer::FakeContentServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())),
      https_(true) {
  Start();
}

void FakeContentServer::Start() {
  // A throttled or stalled reply holds its thread until it ends, so there must be more threads
  // than the engine opens transfers.
  server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  // Stopping waits for idle keep-alive connections; keep that short.
  server_->set_keep_alive_timeout(1);
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Handle(request, response);
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  // Binding happens here and not on the new thread, so the port is known to Base before the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  EXPECT_GT(port_, 0);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeContentServer::~FakeContentServer() {
  // Set before stop, because a stalled provider loops until it sees the flag and the join below
  // would wait for it forever.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeContentServer::Base(const std::string& prefix) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/" +
         prefix + "/";
}

void FakeContentServer::AddFile(const std::string& name, std::string content) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(content);
}

void FakeContentServer::SetFaults(const std::string& prefix, Faults faults) {
  std::lock_guard lock(mutex_);
  // Replaces the whole set, including counters that are partly used up. A reply already under way
  // keeps the copy it took.
  faults_[prefix] = std::move(faults);
}

std::vector<RecordedRequest> FakeContentServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> FakeContentServer::RequestsTo(const std::string& prefix) const {
  std::vector<RecordedRequest> matching;
  for (const RecordedRequest& request : Requests()) {
    if (PrefixOf(request.path) == prefix) matching.push_back(request);
  }
  return matching;
}

void FakeContentServer::Handle(const httplib::Request& request, httplib::Response& response) {
  const int now = ++concurrent_;
  int seen = maxConcurrent_.load();
  while (now > seen && !maxConcurrent_.compare_exchange_weak(seen, now)) {
  }
  struct Leave {
    std::atomic<int>& count;
    ~Leave() { --count; }
  } leave{concurrent_};

  // The library would cut the body to the asked range itself; the fakes
  // decide that on their own.
  const httplib::Ranges ranges = request.ranges;
  const_cast<httplib::Request&>(request).ranges.clear();

  Faults faults;
  std::string content;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    std::string query;
    for (const auto& [key, value] : request.params) {
      query += (query.empty() ? "" : "&") + key + "=" + value;
    }
    requests_.push_back({request.method, request.path, request.get_header_value("Range"),
                         request.body, request.get_header_value("Content-Type"),
                         request.get_header_value("User-Agent"), request.get_param_value("t"),
                         query});
    Faults& stored = faults_[PrefixOf(request.path)];
    faults = stored;
    if (stored.shortReplies > 0) --stored.shortReplies;
    if (stored.resets > 0) --stored.resets;
    const auto file = files_.find(NameOf(request.path));
    if (file != files_.end()) {
      content = file->second;
      found = true;
    }
  }
  if (faults.delayMs > 0) SleepMs(faults.delayMs);
  if (!faults.redirectTo.empty()) {
    response.set_redirect(faults.redirectTo + NameOf(request.path));
    return;
  }
  if (faults.status != 0) {
    response.status = faults.status;
    response.set_content("<html>error page " + std::to_string(faults.status) + "</html>",
                         "text/html");
    return;
  }
  if (faults.endless > 0 && !NameOf(request.path).ends_with(".txt")) {
    // Made piece by piece as it goes out, whatever was asked for.
    static const std::string piece(256 * 1024, 'z');
    response.status = 200;
    const uint64_t total = faults.endless;
    if (faults.endlessUnsized) {
      auto sent = std::make_shared<uint64_t>(0);
      response.set_chunked_content_provider(
          "application/octet-stream", [this, total, sent](size_t, httplib::DataSink& sink) {
            if (stopping_) return false;
            if (*sent >= total) {
              sink.done();
              return true;
            }
            const size_t n = static_cast<size_t>(std::min<uint64_t>(piece.size(), total - *sent));
            *sent += n;
            return sink.write(piece.data(), n);
          });
    } else {
      response.set_content_provider(
          total, "application/octet-stream",
          [this, total](size_t offset, size_t, httplib::DataSink& sink) {
            if (stopping_) return false;
            return sink.write(piece.data(), std::min<uint64_t>(piece.size(), total - offset));
          });
    }
    return;
  }
  if (!found) {
    response.status = 404;
    response.set_content("<html>not found</html>", "text/html");
    return;
  }

  size_t first = 0;
  size_t length = content.size();
  response.status = 200;
  if (!ranges.empty() && !faults.ignoreRange) {
    const auto [from, to] = ranges.front();
    first = from < 0 ? 0 : static_cast<size_t>(from);
    size_t last =
        to < 0 ? content.size() - 1 : std::min(static_cast<size_t>(to), content.size() - 1);
    if (first >= content.size() || last < first) {
      response.status = 416;
      return;
    }
    length = last - first + 1;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                             std::to_string(last) + "/" +
                                             std::to_string(content.size()));
    if (faults.shortReplies > 0) length = std::max<size_t>(1, length / 2);
  }
  if (faults.stallFiles && !NameOf(request.path).ends_with(".txt")) faults.stall = true;
  const bool reset = faults.resets > 0;
  const bool drip = (faults.drip && !ranges.empty()) || faults.dripAll;
  const auto body = std::make_shared<std::string>(content.substr(first, length));
  // A reply held open after its body declares one byte more than it has.
  response.set_content_provider(
      body->size() + (faults.holdAfterBody ? 1 : 0), "application/octet-stream",
      [this, body, faults, reset, drip](size_t offset, size_t, httplib::DataSink& sink) {
        if (faults.stall && !stallsEnded_) {
          while (!stopping_ && !stallsEnded_) SleepMs(10);
          return false;
        }
        if (faults.holdAfterBody && offset >= body->size()) {
          while (!stopping_) SleepMs(10);
          return false;
        }
        if (reset && offset >= body->size() / 2) return false;
        // A throttled reply sends a twentieth of its rate every 50 ms, in
        // pieces as large as that needs.
        size_t piece = std::min<size_t>(
            body->size() - offset,
            faults.throttle > 0 ? static_cast<size_t>(faults.throttle / 20) + 1 : 64 * 1024);
        if (reset) piece = std::min(piece, body->size() / 2 - offset);
        if (faults.throttle > 0) SleepMs(50);
        if (drip) {
          // Two bytes a second: a transfer's measured speed is a whole
          // number, and at one byte a second it often reads 0.
          piece = 1;
          const int pause = faults.dripAll ? 1000 : 500;
          for (int waited = 0; waited < pause && !stopping_; waited += 10) SleepMs(10);
        }
        if (stopping_) return false;
        return sink.write(body->data() + offset, piece);
      });
}

}  // namespace dltest
