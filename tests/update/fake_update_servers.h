// The servers the update chain talks to, in-process on 127.0.0.1 over HTTP
// or HTTPS (the download tests' fake content server and test CA, one server
// whose path prefixes name the services): the gate ("gate/get/urls"), the
// public-address echo ("echo/ip"), telemetry ("track", "adjust") and the
// content server ("cdn/...") with a generated game build, the launcher's
// files, their maps and patch lists. The request log and the fault switches
// are the fake server's own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "download/fake_content_server.h"
#include "update/version_map_text.h"

namespace updtest {

using FileSet = std::map<std::string, std::string>;

// A small generated game: "QUIL.exe", files in "QUIL_Data" (one nested) and
// a text file; bigSize adds "QUIL_Data/big.pak" of that many bytes.
FileSet GameBuild(uint32_t seed, size_t bigSize = 0);

enum class ServerKind { Http, Https, UntrustedHttps };

class FakeUpdateServers {
 public:
  explicit FakeUpdateServers(ServerKind kind = ServerKind::Https);

  dltest::FakeContentServer& server() { return *server_; }
  const dltest::FakeContentServer& server() const { return *server_; }
  std::string Base(const std::string& prefix) const { return server_->Base(prefix); }

  // The game build under the content prefix, with "version_map.txt".
  void ServeGame(const std::string& version, const FileSet& files);
  // The launcher's files with "launcher_version_map.txt".
  void ServeLauncher(const std::string& version, const FileSet& files);
  void ServeFile(const std::string& name, std::string content) {
    server_->AddFile(name, std::move(content));
  }
  // The reply both chains read: the content servers at the top level and in
  // "Others" (with PatchOption 2), and the game map as "CDN" when asked.
  std::string GateReply(bool withGameMap) const;
  void SetGateReply(std::string body) { server_->AddFile("get/urls", std::move(body)); }
  void SetFaults(const std::string& prefix, dltest::Faults faults) {
    server_->SetFaults(prefix, std::move(faults));
  }

  // Requests to the gate, the echo and the content server, in the order
  // they came, each as its path without the leading "/".
  std::vector<std::string> Log() const;
  std::vector<dltest::RecordedRequest> RequestsTo(const std::string& prefix) const {
    return server_->RequestsTo(prefix);
  }
  // Bodies posted to the telemetry endpoint.
  std::vector<std::string> TrackBodies() const;

 private:
  std::unique_ptr<dltest::FakeContentServer> server_;
  std::string gameMap_;
};

}  // namespace updtest
