// The demo's content service on loopback for the forms tests (nginx from
// the static files tools/demo_build writes), its request logs, and a
// launcher folder's settings that point at it.
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/files/md5.h"
#include "core/text/json_text.h"
#include "support/demo_nginx.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Json::Value ReadJson(const fs::path& path) {
  Json::Value root;
  std::ifstream in(path, std::ios::binary);
  Json::CharReaderBuilder builder;
  std::string errors;
  Json::parseFromStream(builder, in, &root, &errors);
  return root;
}

// A file's md5, empty when it cannot be read.
inline std::string Md5Of(const fs::path& path) {
  std::string md5;
  int64_t size = 0;
  return FileMd5Hex(path.string(), md5, size) ? md5 : std::string();
}

// Copies a served version's game files and map into game, as an
// installation leaves them; runnable also makes QUIL.exe 0755, for a road
// that starts the game.
inline bool InstallServedGame(const fs::path& served, const fs::path& game, bool runnable = false) {
  const Json::Value map = ReadJson(served / "version_map.txt");
  if (!map.isObject()) return false;
  std::error_code error;
  for (const std::string& name : map.getMemberNames()) {
    if (name == "version") continue;
    fs::create_directories((game / name).parent_path(), error);
    if (!fs::copy_file(served / name, game / name, fs::copy_options::overwrite_existing, error)) {
      return false;
    }
  }
  if (runnable) {
    fs::permissions(game / "QUIL.exe",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    if (error) return false;
  }
  return fs::copy_file(served / "version_map.txt", game / "version_map.txt",
                       fs::copy_options::overwrite_existing, error);
}

// The served versions, oldest first; the first is served at the start.
inline const std::vector<std::string> kDemoVersions = {"10077_0_1", "10077_0_2", "10077_0_3"};

class DemoService {
 public:
  explicit DemoService(const fs::path& root, const testsupport::DemoNginxOptions& options = {})
      : service_(root, kToolsDir, options) {}
  int port() const { return service_.port(); }
  std::string Base() const { return service_.Base(); }
  // Why it did not start, when port() is 0.
  const std::string& error() const { return service_.error(); }
  // The gate requests so far.
  size_t GateRequests() const { return Requests("GET /gate/get/urls").size(); }
  // Every request so far, one line each.
  std::string Log() const { return service_.Log(); }
  // One kind's log: gate, content, echo, telemetry, attribution, activity.
  std::string Log(const std::string& kind) const { return service_.Log(kind); }
  // The requests whose "METHOD target" begins with prefix, without the time.
  std::vector<std::string> Requests(const std::string& prefix) const {
    return service_.Requests(prefix);
  }
  // A version's files as served.
  fs::path VersionFolder(const std::string& version) const {
    return service_.VersionFolder(version);
  }
  // Switches the served version while the service runs.
  bool Serve(const std::string& version) { return service_.Serve(version); }
  // A stopped service takes connections and answers nothing.
  void Stop(bool stop) { service_.Stop(stop); }
  // The launcher folder's setting.json, every address at this service; a
  // member of overrides takes the place of the one of its name, a null one
  // leaves it out.
  void WriteSettings(const fs::path& launcherFolder,
                     const Json::Value& overrides = Json::Value()) const {
    Json::Value settings(Json::objectValue);
    settings["GateURLs"] = Base() + "gate/";
    settings["DlcURLs"] = Base() + "cdn/";
    settings["TrackURL"] = Base() + "track/json_track?token=t";
    settings["AttributionURL"] = Base() + "v1/adjust";
    settings["PublicIpURL"] = Base() + "ip";
    for (const std::string& name : overrides.getMemberNames()) {
      if (overrides[name].isNull()) {
        settings.removeMember(name);
      } else {
        settings[name] = overrides[name];
      }
    }
    fs::create_directories(launcherFolder / "save");
    std::ofstream(launcherFolder / "save/setting.json") << JsonToStyledText(settings);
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
  testsupport::DemoNginx service_;
};

}  // namespace formstest
