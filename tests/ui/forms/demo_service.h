// The demo's content service on loopback for the forms tests, its request
// log in a file, and a launcher folder's settings that point at it.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo's content service on loopback, its request log in a file.
class DemoService {
 public:
  explicit DemoService(const fs::path& root) : root_(root) {
    fs::create_directories(root_);
    const fs::path portFile = root_ / "port";
    server_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "exec \"$0\" --root \"$1\" --port 0 --port-file \"$2\" "
                                 "--version 10077_0_1 > \"$3\"",
                                 kToolsDir + "/demo_server", (root_ / "content").string(),
                                 portFile.string(), (root_ / "server.log").string()},
        root_.string());
    testsupport::WaitUntil([&] { return !ReadAll(portFile).empty() || !server_->Running(); }, 60s);
    port_ = std::atoi(ReadAll(portFile).c_str());
  }
  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // The gate requests so far.
  size_t GateRequests() const {
    std::istringstream log(ReadAll(root_ / "server.log"));
    size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find("GET /gate/get/urls") != std::string::npos) ++count;
    }
    return count;
  }
  std::string Log() const { return ReadAll(root_ / "server.log"); }
  // A stopped service takes connections and answers nothing.
  void Stop(bool stop) { server_->Signal(stop ? SIGSTOP : SIGCONT); }
  // The launcher folder's setting.json, every address at this service.
  void WriteSettings(const fs::path& launcherFolder) const {
    fs::create_directories(launcherFolder / "save");
    std::ofstream(launcherFolder / "save/setting.json")
        << "{\"GateURLs\": \"" << Base() << "gate/\", \"DlcURLs\": \"" << Base()
        << "cdn/\", \"TrackURL\": \"" << Base() << "track/json_track?token=t\", "
        << "\"AttributionURL\": \"" << Base() << "v1/adjust\", \"PublicIpURL\": \"" << Base()
        << "ip\"}";
  }
  // Waits until the start-up checks have ended: nothing more is asked of
  // the gate for a while. The gate requests then, in settled.
  bool WaitUntilSettled(size_t& settled) const {
    using namespace std::chrono_literals;
    return testsupport::WaitUntil(
        [&] {
          const size_t before = GateRequests();
          std::this_thread::sleep_for(3s);
          settled = GateRequests();
          return settled > 0 && settled == before;
        },
        90s);
  }

 private:
  fs::path root_;
  int port_ = 0;
  std::unique_ptr<testsupport::ChildProcess> server_;
};

}  // namespace formstest
