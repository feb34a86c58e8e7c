// The real launcher.exe, without a display, in a launcher folder of its
// own under a scratch root, talking to the update tests' fake servers on
// 127.0.0.1: its settings point every address there, its game folder is
// "game" beside the launcher folder. A game check starts the way a second
// launcher asks for one (LM_SHOW_WINDOW with 1 through the window table);
// its end is read where the player would learn of it: the "exception"
// event of the error box, or the game's version map as served. Everything
// the launcher may write lies in the launcher folder, the game folder and
// the home folder; the rest of the root must stay as it was.
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/context/window_messages.h"
#include "core/text/json_text.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_queries.h"
#include "support/child_process.h"
#include "support/file_text.h"
#include "support/temp_runtime_folder.h"
#include "update/fake_update_servers.h"

namespace e2etest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using updtest::FileSet;

using testsupport::ReadAll;
using testsupport::WriteAll;

// How a game check ended.
struct CheckEnd {
  enum Kind { Error, Done, NotStarted, NoEnd, Crashed } kind = NoEnd;
  std::string info;  // the error box's information text
  std::chrono::steady_clock::duration took{};
};

inline const char* KindName(CheckEnd::Kind kind) {
  static const char* const names[] = {"error", "done", "not started", "no end", "crashed"};
  return names[kind];
}

class LauncherAgainstServers {
 public:
  explicit LauncherAgainstServers(updtest::ServerKind kind = updtest::ServerKind::Http)
      : servers_(kind) {
    char pattern[] = "/tmp/launcher_hostile.XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "launcher";
    game_ = root_ / "game";
    fs::create_directories(folder_ / "save");
    fs::create_directories(game_);
    fs::copy_file(LAUNCHER_EXE, folder_ / "launcher.exe");
    program_ = ReadAll(folder_ / "launcher.exe");
    // What must stay as it is: a file beside the folders and one inside a
    // folder beside them.
    WriteAll(root_ / "beside.txt", "beside");
    WriteAll(root_ / "other/inside.txt", "inside");
    outside_ = Outside();
    WriteSettings({servers_.Base("gate")}, {servers_.Base("cdn")});
    // No update of its own accord: every check is one the test asked for.
    WriteEnvConfig(false);
    ServeOwnLauncher("1.0.1");
  }
  ~LauncherAgainstServers() {
    if (launcher_ && launcher_->Running()) launcher_->Signal(SIGKILL);
    launcher_.reset();
    servers_.server().ReleaseStalls();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  updtest::FakeUpdateServers& servers() { return servers_; }
  const fs::path& root() const { return root_; }
  const fs::path& folder() const { return folder_; }
  const fs::path& game() const { return game_; }
  testsupport::ChildProcess& launcher() { return *launcher_; }

  void WriteSettings(const std::vector<std::string>& gates, const std::vector<std::string>& dlcs) {
    Json::Value setting(Json::objectValue);
    for (const std::string& gate : gates) setting["GateURLs"].append(gate);
    for (const std::string& dlc : dlcs) setting["DlcURLs"].append(dlc);
    setting["TrackURL"] = servers_.Base("track") + "track/json_track";
    setting["AttributionURL"] = servers_.Base("adjust") + "v1/adjust";
    setting["PublicIpURL"] = servers_.Base("echo") + "ip";
    WriteAll(folder_ / "save/setting.json", JsonToStyledText(setting));
  }
  // The launcher's own files as they are: its check finds nothing to fetch.
  // The launcher's own program with the given other files; the map's text.
  std::string ServeOwnLauncher(const std::string& version, FileSet others = {}) {
    others["launcher.exe"] = program_;
    servers_.ServeLauncher(version, others);
    return updtest::VersionMapText(version, others);
  }
  void ServeGame(const std::string& version, const FileSet& files) {
    servers_.ServeGame(version, files);
    servedMap_ = updtest::VersionMapText(version, files);
  }
  // A cut download then continues by itself at the next start.
  void AllowAutomaticUpdate() { WriteEnvConfig(true); }
  bool GameMapIsServed() const { return ReadAll(game_ / "version_map.txt") == servedMap_; }
  // A game map of any form, as the content servers' "version_map.txt".
  void ServeGameMapText(const std::string& text) {
    servers_.ServeFile("version_map.txt", text);
    servedMap_ = text;
  }
  // The game installed as the servers would have left it.
  void InstallGame(const std::string& version, const FileSet& files) {
    for (const auto& [name, content] : files) WriteAll(game_ / name, content);
    WriteAll(game_ / "version_map.txt", updtest::VersionMapText(version, files));
  }

  // Starts the launcher and waits for its window.
  void Start() {
    const std::string home = (root_ / "home").string();
    launcher_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>>\"$1\"",
                                 (folder_ / "launcher.exe").string(), runtime_.path() + "/stderr"},
        folder_.string(),
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + home,
                                 "XDG_CONFIG_HOME=" + home + "/.config",
                                 "XDG_DATA_HOME=" + home + "/.local/share",
                                 "DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_NE(Window(30s), kNoWindow) << Stderr();
  }
  // SIGTERM, and the time the launcher took to end (nullopt: not in 10 s).
  std::optional<std::chrono::milliseconds> Stop() {
    const auto asked = std::chrono::steady_clock::now();
    launcher_->Signal(SIGTERM);
    if (launcher_->WaitForExit(10s) != std::optional<int>(0)) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 asked);
  }
  // Until the launcher's own check has committed its map: it no longer
  // keeps the update machine busy.
  bool WaitForLauncherCheck(std::chrono::milliseconds bound = 30s) {
    return testsupport::WaitUntil(
               [&] {
                 return fs::exists(folder_ / "launcher_version_map.txt") || !launcher_->Running();
               },
               bound) &&
           launcher_->Running();
  }
  WindowHandle Window(std::chrono::milliseconds bound = 10s) {
    WindowHandle window = kNoWindow;
    testsupport::WaitUntil(
        [&] {
          window = FirstWindowMarkedWithOwnHandle(table_, "_ZEB_LAUNCHER_TW");
          return window != kNoWindow || !launcher_->Running();
        },
        bound);
    return window;
  }
  bool Post(uint32_t message, uintptr_t wParam = 0) {
    const WindowHandle window = Window();
    return window != kNoWindow && table_.PostMessage(window, message, wParam, 0);
  }
  // The last requests the servers saw and the launcher's failure record.
  std::string Trail() const {
    const std::vector<dltest::RecordedRequest> requests = servers_.server().Requests();
    std::string text = "last requests:\n";
    for (size_t i = requests.size() > 12 ? requests.size() - 12 : 0; i < requests.size(); ++i) {
      text += "  " + requests[i].method + " " + requests[i].path + " " + requests[i].range + "\n";
    }
    return text + "dltrace.log:\n" + ReadAll(folder_ / "save/dltrace.log");
  }
  std::string Stderr() const { return ReadAll(runtime_.path() + "/stderr"); }

  // A game check to its end: asked for until the gate hears of it, then
  // waited for until an error event, the served map in the game folder,
  // or the launcher's end.
  CheckEnd RunGameCheck(std::chrono::milliseconds bound = 60s) {
    CheckEnd end;
    // The last check's tail (the pre-download queries of the rest state
    // after a completed check) is over before this one is counted.
    if (lastEnd_ == CheckEnd::Done) WaitQuiet();
    const auto start = std::chrono::steady_clock::now();
    const size_t events = Events().size();
    const size_t gateAsked = GateQueries();
    const std::string before = ReadAll(game_ / "version_map.txt");
    bool started = false;
    // Asked again only long after the first: a second ask that comes once
    // the first check has ended would start a check of its own.
    for (int i = 0; i < 6 && !started && launcher_->Running(); ++i) {
      Post(LM_SHOW_WINDOW, 1);
      started = testsupport::WaitUntil([&] { return GateQueries() > gateAsked; }, 5s);
    }
    if (!started) {
      end.kind = launcher_->Running() ? CheckEnd::NotStarted : CheckEnd::Crashed;
      return end;
    }
    testsupport::WaitUntil(
        [&] {
          if (!launcher_->Running()) {
            end.kind = CheckEnd::Crashed;
            return true;
          }
          const std::vector<Json::Value> now = Events();
          if (now.size() > events) {
            end.kind = CheckEnd::Error;
            end.info = now.back()["print_info"].asString();
            return true;
          }
          // Committed: the map the servers sent is now the game's (a map
          // written on the way, with the files still to come left out,
          // is not).
          const std::string map = ReadAll(game_ / "version_map.txt");
          if (map == servedMap_ && map != before) {
            end.kind = CheckEnd::Done;
            return true;
          }
          return false;
        },
        bound);
    end.took = std::chrono::steady_clock::now() - start;
    lastEnd_ = end.kind;
    return end;
  }
  // A launcher check asked for (LM_SHOW_WINDOW with 2) until the launcher
  // map is fetched; true once the map in the folder is the served one.
  bool RunLauncherCheck(const std::string& servedMap, std::chrono::milliseconds bound = 30s) {
    const auto fetches = [&] {
      size_t count = 0;
      for (const auto& request : servers_.RequestsTo("cdn")) {
        count += request.path == "/cdn/launcher_version_map.txt";
      }
      return count;
    };
    const size_t before = fetches();
    bool started = false;
    for (int i = 0; i < 30 && !started && launcher_->Running(); ++i) {
      Post(LM_SHOW_WINDOW, 2);
      started = testsupport::WaitUntil([&] { return fetches() > before; }, 1s);
    }
    return started &&
           testsupport::WaitUntil(
               [&] { return ReadAll(folder_ / "launcher_version_map.txt") == servedMap; }, bound);
  }
  // The launcher's peak resident memory so far, in KiB.
  long PeakMemoryKiB() const {
    std::istringstream status(ReadAll("/proc/" + std::to_string(launcher_->pid()) + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return 0;
  }
  const std::string& servedMap() const { return servedMap_; }
  void WriteEnvConfig(bool autoUpdate) {
    WriteAll(folder_ / "save/EnvConfig.json",
             std::string("{\"closeToHide\": false, \"autoUpdate\": ") +
                 (autoUpdate ? "true" : "false") + ", \"gamePath\": \"" + game_.string() + "\"}");
  }
  // Until the servers have heard nothing for half a second.
  void WaitQuiet() const {
    size_t seen = servers_.server().Requests().size();
    auto since = std::chrono::steady_clock::now();
    testsupport::WaitUntil(
        [&] {
          const size_t now = servers_.server().Requests().size();
          if (now != seen) {
            seen = now;
            since = std::chrono::steady_clock::now();
          }
          return std::chrono::steady_clock::now() - since > 500ms;
        },
        20s);
  }
  // The gate requests that start a check, to whichever gate (the
  // pre-download queries go there too, on another path).
  size_t GateQueries() const {
    size_t count = 0;
    for (const auto& request : servers_.server().Requests()) {
      count += request.path.find("/get/urls") != std::string::npos;
    }
    return count;
  }
  // The "exception" events the launcher sent.
  std::vector<Json::Value> Events() const {
    std::vector<Json::Value> events;
    for (const std::string& body : servers_.TrackBodies()) {
      Json::Value event;
      std::string errors;
      if (ParseJsonText(body, event, errors) && event["action_type"].asString() == "exception") {
        events.push_back(event);
      }
    }
    return events;
  }
  bool GameIs(const FileSet& files) const {
    for (const auto& [name, content] : files) {
      if (ReadAll(game_ / name) != content) return false;
    }
    return true;
  }

  // Every file of the root outside the launcher, game and home folders,
  // with its content.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root_, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      const fs::path& path = it->path();
      if (path == folder_ || path == game_ || path == root_ / "home") {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_directory()) found[path.string()] = ReadAll(path);
    }
    return found;
  }
  std::map<std::string, std::string> outsideAtStart() const { return outside_; }

 private:
  testsupport::TempRuntimeFolder runtime_;
  updtest::FakeUpdateServers servers_;
  fs::path root_, folder_, game_;
  std::string program_;
  std::string servedMap_;
  CheckEnd::Kind lastEnd_ = CheckEnd::Done;
  std::map<std::string, std::string> outside_;
  UserWindowTable table_;
  std::unique_ptr<testsupport::ChildProcess> launcher_;
};

}  // namespace e2etest
