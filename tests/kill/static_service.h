// nginx on loopback serving a static tree for the kill runs: the gate's
// reply, the content servers under "cdn/" (the current version's tree,
// switched by a link), the address echo and the telemetry sinks, each
// transfer held to a rate. Every request is logged with the bytes sent.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace killtest {

namespace fs = std::filesystem;

struct ServedRequest {
  std::string method;
  std::string path;
  int status = 0;
  size_t bytes = 0;  // the body's bytes nginx sent
  std::string range;
};

class StaticService {
 public:
  // root holds the configuration, the logs and the served trees.
  StaticService(const fs::path& root, size_t bytesPerSecondPerTransfer);
  ~StaticService();

  bool running() const { return port_ > 0; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Serves tree's "cdn/" from now on; the gate's reply names it.
  void Serve(const fs::path& tree);
  std::vector<ServedRequest> Requests() const;
  // The body bytes sent for requests below prefix ("/cdn/").
  size_t BytesSent(const std::string& prefix) const;
  std::string Log() const;

 private:
  fs::path root_;
  int port_ = 0;
  std::unique_ptr<testsupport::ChildProcess> nginx_;
};

}  // namespace killtest
