// An HTTP endpoint on 127.0.0.1 that stands in for the telemetry,
// attribution and echo services: it records every request in arrival order
// and answers each path with the reply a test set (200 "ok" by default).
// Its handlers run on the server's threads; the record is behind a lock.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace teltest {

struct SinkRequest {
  std::string method;
  std::string path;
  std::string query;  // as sent, still encoded
  std::string body;
  std::string contentType;
};

struct SinkReply {
  int status = 200;
  std::string body = "ok";
};

class LoopbackSink {
 public:
  LoopbackSink() {
    server_.set_keep_alive_timeout(1);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      SinkReply reply;
      {
        std::lock_guard lock(mutex_);
        const size_t mark = request.target.find('?');
        requests_.push_back({request.method, request.path,
                             mark == std::string::npos ? "" : request.target.substr(mark + 1),
                             request.body, request.get_header_value("Content-Type")});
        const auto found = replies_.find(request.path);
        if (found != replies_.end()) reply = found->second;
      }
      response.status = reply.status;
      response.set_content(reply.body, "text/plain");
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackSink() {
    server_.stop();
    thread_.join();
  }
  LoopbackSink(const LoopbackSink&) = delete;
  LoopbackSink& operator=(const LoopbackSink&) = delete;

  std::string Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
  }
  void SetReply(const std::string& path, SinkReply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  std::vector<SinkRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<SinkRequest> requests_;
  std::map<std::string, SinkReply> replies_;
};

}  // namespace teltest
