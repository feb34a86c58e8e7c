// The real launcher on the test display with the game already installed
// (copied from the demo service's files of the served version) and the
// next version on offer, the fake game listening: the pre-download area's
// views read through the probe, its controls reached with the pointer,
// and what the game hears.
#pragma once

#include <json/value.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/context/window_messages.h"
#include "e2e/fake_game_record.h"
#include "ui/forms/demo_service.h"
#include "ui/forms/launcher_on_screen.h"
#include "update/pre_download_state.h"

namespace formstest {

class PreDlcOnScreen {
 public:
  static constexpr char kInstalled[] = "10077_0_1";
  static constexpr char kNext[] = "10077_0_2";

  // rateKiB: the service's pace per connection, so the steps can be seen.
  PreDlcOnScreen(const std::string& name, int rateKiB)
      : screen_(name), demo_(screen_.folder().parent_path() / "server", {4, rateKiB}) {
    // Every address at the service but the content servers': an
    // override of those would stand for the next version's servers too.
    Json::Value overrides;
    overrides["DlcURLs"] = Json::Value();
    demo_.WriteSettings(screen_.folder(), overrides);
    std::ofstream(screen_.folder() / "save/EnvConfig.json")
        << "{\"closeToHide\": false, \"gamePath\": \"" << game().string() << "\"}";
  }

  bool Install() { return InstallServedGame(Served(kInstalled), game()); }
  fs::path Served(const std::string& version) const { return demo_.VersionFolder(version); }
  fs::path game() const { return screen_.folder() / "game"; }
  fs::path PreDownloadFolder() const { return screen_.folder() / "update/predownload" / kNext; }
  LauncherOnScreen& screen() { return screen_; }
  DemoService& demo() { return demo_; }
  std::string record() const { return (screen_.folder() / "game_record.txt").string(); }

  // The launcher, then the fake game registered with it.
  bool Start() {
    window_ = screen_.Start();
    if (window_ == kNoWindow) return false;
    return StartGame();
  }
  // The service up, the game installed, the launcher and the fake game
  // started, and the offer shown.
  bool StartWithTheOffer() {
    return demo_.port() > 0 && Install() && Start() && WaitForView(PREDLC_VIEW_BEFORE);
  }
  bool StartGame() {
    std::vector<std::string> env = screen_.Environment();
    env.push_back("FAKE_GAME_RECORD=" + record());
    env.push_back("FAKE_GAME_QUERY=" + std::to_string(GM_REGISTER_GAME_WINDOW) + "," +
                  std::to_string(GM_ECHO));
    game_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{kToolsDir + "/fake_game"}, screen_.folder().string(), env);
    return e2etest::WaitForEvent(record(), {"message", std::to_string(GM_ECHO)}, 20s);
  }
  WindowHandle window() const { return window_; }

  // The selected pre-download view, -1 when unknown.
  int View() {
    const auto tabs = screen_.probe().FindControl("Launcher", "tab_predlc");
    return tabs ? (*tabs)["selectedIndex"].asInt() : -1;
  }
  bool WaitForView(int view, std::chrono::milliseconds timeout = 60s) {
    return testsupport::WaitUntil([&] { return View() == view; }, timeout);
  }
  // The selected asset view (the main window's lower tab box).
  int AssetView() {
    const auto tabs = screen_.probe().FindControl("Launcher", "tab_assets");
    return tabs ? (*tabs)["selectedIndex"].asInt() : -1;
  }
  // Confirms the offer through its form, once the start-up checks are over
  // (during one the button only says the update machine is busy).
  bool ConfirmOffer() {
    size_t settled = 0;
    if (!demo_.WaitUntilSettled(settled)) return false;
    if (!ClickShown("btn_download_ctrl")) return false;
    if (!testsupport::WaitUntil([&] { return HasWindow("PreDlcForm"); }, 10s)) return false;
    return screen_.probe().Click("PreDlcForm", "btn_confirm");
  }
  bool HasWindow(const std::string& windowClass) {
    return WindowEntry(screen_.probe(), windowClass).has_value();
  }
  // Every fetched file of the finished pre-download is named by its md5,
  // and its map is the next version's; the count of fetched files.
  size_t CheckFinishedFiles() {
    const fs::path folder = PreDownloadFolder();
    EXPECT_EQ(Md5Of(folder / "predownload_version_map.txt"),
              Md5Of(Served(kNext) / "version_map.txt"));
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == "predownload_version_map.txt") continue;
      ++files;
      EXPECT_EQ(Md5Of(entry.path()), name);
    }
    return files;
  }
  // What the next version's pre-download fetches: each changed file, as
  // its patch where the patch list has one (none when patched is false).
  int64_t OfferedBytes(bool patched = true) const {
    const Json::Value installed = ReadJson(Served(kInstalled) / "version_map.txt");
    const Json::Value next = ReadJson(Served(kNext) / "version_map.txt");
    const Json::Value patches = ReadJson(Served(kNext) / "patchs" / kInstalled / "patch_list.txt");
    int64_t total = 0;
    for (const std::string& name : next.getMemberNames()) {
      if (name == "version" || installed[name]["md5"] == next[name]["md5"]) continue;
      const bool asPatch = patched && patches.isMember(name);
      total += asPatch ? patches[name]["size"].asInt64() : next[name]["size"].asInt64();
    }
    return total;
  }
  // The names of the next version's files that differ from the installed
  // ones: what the pre-download fetches.
  std::vector<std::string> ChangedFiles() const {
    const Json::Value installed = ReadJson(Served(kInstalled) / "version_map.txt");
    const Json::Value next = ReadJson(Served(kNext) / "version_map.txt");
    std::vector<std::string> names;
    for (const std::string& name : next.getMemberNames()) {
      if (name != "version" && installed[name]["md5"] != next[name]["md5"]) names.push_back(name);
    }
    return names;
  }

  // The shown control of that name in the main window.
  std::optional<Json::Value> Shown(const std::string& name,
                                   const std::string& window = "Launcher") {
    const auto controls = screen_.probe().ListControls(window);
    if (!controls) return std::nullopt;
    for (const Json::Value& control : *controls) {
      if (control["name"].asString() == name && control["visible"].asBool()) return control;
    }
    return std::nullopt;
  }
  std::string ShownText(const std::string& name) {
    const auto control = Shown(name);
    return control ? (*control)["text"].asString() : std::string();
  }
  // The screen point at the middle of a shown control.
  std::optional<std::pair<int, int>> ScreenPoint(const std::string& name) {
    const auto control = Shown(name);
    const auto entry = screen_.MainWindowEntry();
    if (!control || !entry) return std::nullopt;
    const Json::Value& pos = (*control)["pos"];
    const Json::Value& bounds = (*entry)["bounds"];
    return std::make_pair(bounds[0].asInt() + (pos[0].asInt() + pos[2].asInt()) / 2,
                          bounds[1].asInt() + (pos[1].asInt() + pos[3].asInt()) / 2);
  }
  // With the pointer, as a player does.
  bool ClickShown(const std::string& name) {
    const auto at = ScreenPoint(name);
    return at && gtktest::ClickAt(at->first, at->second);
  }
  // Clicks until done holds: a click the display lost is made again, and
  // one that was taken disables the button until its answer, so it never
  // counts twice.
  bool ClickUntil(const std::string& name, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!ClickShown(name)) return false;
      if (testsupport::WaitUntil(done, 10s)) return true;
    }
    return false;
  }
  bool PointAt(const std::string& name) {
    const auto at = ScreenPoint(name);
    return at && gtktest::RunDisplayTool({"xdotool", "mousemove", std::to_string(at->first),
                                          std::to_string(at->second)});
  }
  bool PointAway() {
    const auto entry = screen_.MainWindowEntry();
    if (!entry) return false;
    const Json::Value& bounds = (*entry)["bounds"];
    return gtktest::RunDisplayTool({"xdotool", "mousemove", std::to_string(bounds[0].asInt() + 600),
                                    std::to_string(bounds[1].asInt() + 150)});
  }

  // A query from the window-table client; the answer reaches the game.
  bool Ask(uint32_t query) {
    words_ = {kToolsDir + "/window_client", "send", "launcher", std::to_string(query), "0", "0"};
    testsupport::ChildProcess client(words_, screen_.folder().string(), screen_.Environment());
    return client.WaitForExit(20s) == std::optional<int>(0);
  }
  // What the game was sent of one message: (wParam, lParam), in order.
  std::vector<std::pair<std::string, std::string>> Heard(uint32_t message) {
    std::vector<std::pair<std::string, std::string>> heard;
    for (const auto& event : e2etest::EventsOf(e2etest::ReadEvents(record()), "message")) {
      if (event.size() >= 4 && event[1] == std::to_string(message)) {
        heard.emplace_back(event[2], event[3]);
      }
    }
    return heard;
  }
  // Whether the game has heard a state code after the first skip ones.
  bool HeardState(int code, size_t skip) {
    const auto heard = Heard(GM_PREDLC_STATE);
    for (size_t i = skip; i < heard.size(); ++i) {
      if (heard[i].second == std::to_string(code)) return true;
    }
    return false;
  }
  bool WaitForHeardState(int code, size_t skip = 0, std::chrono::milliseconds timeout = 30s) {
    return testsupport::WaitUntil([&] { return HeardState(code, skip); }, timeout);
  }
  // Asks and waits for the answer: the last (wParam, lParam) heard.
  std::optional<std::pair<std::string, std::string>> AskAndHear(uint32_t query, uint32_t answer) {
    const size_t before = Heard(answer).size();
    if (!Ask(query)) return std::nullopt;
    if (!testsupport::WaitUntil([&] { return Heard(answer).size() > before; }, 10s)) {
      return std::nullopt;
    }
    return Heard(answer).back();
  }

  // The content requests for the next version's files so far (the maps
  // and the patch list left out).
  size_t NextFileRequests() const {
    size_t count = 0;
    for (const std::string& line : demo_.Requests("GET /next/")) {
      const bool asked = line.find("version_map.txt") != std::string::npos ||
                         line.find("patch_list.txt") != std::string::npos;
      count += !asked;
    }
    return count;
  }
  // The requests for a target that fetch bytes: the one-byte probes of
  // the patch extension left out.
  size_t Fetches(const std::string& target) const {
    size_t count = 0;
    for (const std::string& line : demo_.Requests("GET " + target + " ")) {
      count += line.find(" bytes=0-0 ") == std::string::npos;
    }
    return count;
  }

 private:
  LauncherOnScreen screen_;
  DemoService demo_;
  std::unique_ptr<testsupport::ChildProcess> game_;
  WindowHandle window_ = kNoWindow;
  std::vector<std::string> words_;
};

}  // namespace formstest
