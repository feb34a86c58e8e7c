#include "fake_update_servers.h"

#include <json/value.h>

#include "core/text/json_text.h"
#include "download/test_certificates.h"

namespace updtest {

// Each generated file gets its own seed: GameBuild(7) uses 7, 8 and 9, and 10 for the big file.
FileSet GameBuild(uint32_t seed, size_t bigSize) {
  FileSet files = {
      {"QUIL.exe", dltest::MakeContent(20000, seed)},
      {"QUIL_Data/level0.pak", dltest::MakeContent(150000, seed + 1)},
      {"QUIL_Data/Managed/core.dll", dltest::MakeContent(7000, seed + 2)},
      {"notes.txt", "build " + std::to_string(seed) + "\n"},
  };
  if (bigSize > 0) files["QUIL_Data/big.pak"] = dltest::MakeContent(bigSize, seed + 3);
  return files;
}

FakeUpdateServers::FakeUpdateServers(ServerKind kind) {
  if (kind == ServerKind::Http) {
    server_ = std::make_unique<dltest::FakeContentServer>();
  } else {
    const dltest::TestCertificates& certificates = dltest::Certificates();
    server_ = kind == ServerKind::Https ? std::make_unique<dltest::FakeContentServer>(
                                              certificates.serverCert, certificates.serverKey)
                                        : std::make_unique<dltest::FakeContentServer>(
                                              certificates.rogueCert, certificates.rogueKey);
  }
  server_->AddFile("ip", "203.0.113.9\n");
  SetGateReply(GateReply(false));
}

void FakeUpdateServers::ServeGame(const std::string& version, const FileSet& files) {
  // Kept for GateReply(true), which copies the text as it is at that moment; a reply built earlier
  // keeps the older map.
  gameMap_ = VersionMapText(version, files);
  server_->AddFile("version_map.txt", gameMap_);
  for (const auto& [name, content] : files) server_->AddFile(name, content);
}

void FakeUpdateServers::ServeLauncher(const std::string& version, const FileSet& files) {
  server_->AddFile("launcher_version_map.txt", VersionMapText(version, files));
  for (const auto& [name, content] : files) server_->AddFile(name, content);
}

std::string FakeUpdateServers::GateReply(bool withGameMap) const {
  Json::Value others(Json::objectValue);
  others["DlcAddr"].append(Base("cdn"));
  others["PatchOption"] = 2;
  Json::Value reply(Json::objectValue);
  reply["DlcAddr"].append(Base("cdn"));
  // "Others" is JSON text inside a string, not a nested object, so a reader has to parse it a
  // second time.
  reply["Others"] = JsonToCompactText(others);
  if (withGameMap) reply["CDN"] = gameMap_;
  return JsonToStyledText(reply);
}

std::vector<std::string> FakeUpdateServers::Log() const {
  std::vector<std::string> log;
  for (const dltest::RecordedRequest& request : server_->Requests()) {
    // Dropping the leading "/" lets the prefixes match from the first character; telemetry paths
    // match none of them and stay out of the ordered log.
    const std::string path = request.path.substr(1);
    if (path.starts_with("gate/") || path.starts_with("echo/") || path.starts_with("cdn/")) {
      log.push_back(path);
    }
  }
  return log;
}

std::vector<std::string> FakeUpdateServers::TrackBodies() const {
  std::vector<std::string> bodies;
  for (const dltest::RecordedRequest& request : server_->RequestsTo("track")) {
    bodies.push_back(request.body);
  }
  return bodies;
}

}  // namespace updtest
