// The demo's content service for tests: the build, replies and nginx
// configuration that tools/demo_build writes, served by nginx on loopback
// from a folder of the test's own, its request logs read back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace testsupport {

// Whether something on 127.0.0.1 takes a connection at port.
bool Accepts(int port);

struct DemoNginxOptions {
  int dataMiB = 4;  // the game's data files together
  int rateKiB = 0;  // each content connection's speed limit; 0 for none
};

class DemoNginx {
 public:
  // Generates the build into root (unless it is there already) and starts
  // nginx serving the first version; toolsDir holds demo_build and
  // fake_game. port() is 0 when it did not start; error() says why.
  DemoNginx(const std::filesystem::path& root, const std::string& toolsDir,
            const DemoNginxOptions& options = {});
  ~DemoNginx();
  DemoNginx(const DemoNginx&) = delete;
  DemoNginx& operator=(const DemoNginx&) = delete;

  int port() const { return port_; }
  const std::string& error() const { return error_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  // Where version's files lie as served below /cdn/ (or /next/).
  std::filesystem::path VersionFolder(const std::string& version) const;
  // Switches the served version in one rename while nginx runs.
  bool Serve(const std::string& version);
  // A stopped service takes connections and answers nothing.
  void Stop(bool stop);

  // The log of every request, one line each: time, method, target as
  // sent, range ("-" for none), status, bytes sent.
  std::string Log() const;
  // The log of one kind: gate, content, echo, telemetry (with the bodies),
  // attribution, activity, other.
  std::string Log(const std::string& kind) const;
  // The requests, without the time, whose "METHOD target" begins with
  // prefix ("GET /cdn/x "; a trailing blank makes the target whole).
  std::vector<std::string> Requests(const std::string& prefix) const;

 private:
  bool Start(const DemoNginxOptions& options);

  std::filesystem::path root_;
  std::string toolsDir_;
  int port_ = 0;
  std::string error_;
  std::unique_ptr<ChildProcess> nginx_;
};

// The nginx program: on PATH or where Debian puts it.
std::string NginxProgram();

}  // namespace testsupport
