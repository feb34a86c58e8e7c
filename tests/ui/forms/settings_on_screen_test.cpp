// The settings window of the real launcher on the test display, against
// the demo's content service: modal over the main window, its labels and
// scrolling, the speed boxes, confirm with its file and telemetry, every
// other way out leaving the file as it was, the autostart entry, the
// version page's check and link; then the game-files page pointing at an
// installed game, its repair refused while the game runs, and a repair
// that a check mends, with the buttons following the check.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/value.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "core/context/window_messages.h"
#include "core/text/json_text.h"
#include "core/versions/version_text.h"
#include "e2e/fake_game_record.h"
#include "ui/forms/demo_service.h"
#include "ui/forms/game_road_on_screen.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

constexpr char kSettings[] = "SettingForm";

// The display draws a moment after the window changed; a screenshot is an
// artefact, never a check, so it only waits that moment.
void Painted() { std::this_thread::sleep_for(500ms); }

// A served file of the demo's current version, or nothing.
std::optional<std::string> Served(const DemoService& demo, const std::string& name) {
  httplib::Client client("127.0.0.1", demo.port());
  const auto reply = client.Get("/cdn/" + name);
  if (!reply || reply->status != 200) return std::nullopt;
  return reply->body;
}

// The served game map's files with their md5 texts.
std::map<std::string, std::string> ServedGameFiles(const DemoService& demo) {
  std::map<std::string, std::string> files;
  Json::Value map;
  std::string errors;
  const auto text = Served(demo, "version_map.txt");
  if (!text || !ParseJsonText(*text, map, errors) || !map.isObject()) return files;
  for (const std::string& name : map.getMemberNames()) {
    if (name != "version") files[name] = map[name]["md5"].asString();
  }
  return files;
}

// Keeps the bodies of the telemetry posts.
class TelemetrySink {
 public:
  TelemetrySink() {
    server_.Post("/track/json_track", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TelemetrySink() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/track/json_track?token=t";
  }
  // The posted events of that log type.
  std::vector<Json::Value> EventsOf(const std::string& logType) {
    std::lock_guard lock(mutex_);
    std::vector<Json::Value> found;
    for (const std::string& body : bodies_) {
      Json::Value event;
      std::string errors;
      if (ParseJsonText(body, event, errors) && event.isObject() &&
          event["log_type"].asString() == logType) {
        found.push_back(event);
      }
    }
    return found;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> bodies_;
};

// The launcher with the demo service, its telemetry at the sink, its
// autostart folder and xdg-open of its own.
class SettingsScreen {
 public:
  explicit SettingsScreen(const std::string& name)
      : screen_(name), demo_(screen_.folder().parent_path() / "server") {
    const fs::path root = screen_.folder().parent_path();
    // The same addresses, but the telemetry to the sink.
    Json::Value overrides;
    overrides["TrackURL"] = sink_.Url();
    demo_.WriteSettings(screen_.folder(), overrides);
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (root / "opened.txt").string() << "'\n";
    chmod((root / "bin/xdg-open").c_str(), 0755);
    screen_.AddEnvironment("PATH=" + (root / "bin").string() + ":" + getenv("PATH"));
    screen_.AddEnvironment("XDG_CONFIG_HOME=" + (root / "config").string());
  }

  LauncherOnScreen& screen() { return screen_; }
  ui::ProbeClient& probe() { return screen_.probe(); }
  DemoService& demo() { return demo_; }
  TelemetrySink& sink() { return sink_; }
  fs::path root() const { return screen_.folder().parent_path(); }
  std::string EnvConfig() const { return ReadAll(screen_.folder() / "save/EnvConfig.json"); }

  bool Start() {
    if (demo_.port() <= 0 || screen_.Start() == kNoWindow) return false;
    size_t settled = 0;
    return demo_.WaitUntilSettled(settled);
  }

  std::optional<Json::Value> Window(const std::string& windowClass) {
    return WindowEntry(probe(), windowClass);
  }
  std::map<std::string, Json::Value> Controls(const std::string& windowClass) {
    std::map<std::string, Json::Value> controls;
    const auto listed = probe().ListControls(windowClass);
    if (!listed) return controls;
    // The first of a name, as the window finds it (a label before its page).
    for (const Json::Value& control : *listed)
      controls.emplace(control["name"].asString(), control);
    return controls;
  }
  std::string Text(const std::string& windowClass, const std::string& name) {
    return Controls(windowClass)[name]["text"].asString();
  }

  bool OpenSettings() {
    return probe().Click("Launcher", "btn_settings") &&
           testsupport::WaitUntil([&] { return Window(kSettings).has_value(); }, 10s);
  }
  bool SettingsGone() {
    return testsupport::WaitUntil([&] { return !Window(kSettings).has_value(); }, 10s);
  }
  // Turns the wheel over the pages until the control lies inside them.
  bool ScrollIntoView(const std::string& name) {
    for (int turn = 0; turn < 40; ++turn) {
      auto controls = Controls(kSettings);
      const Json::Value& list = controls["setting_pages"]["pos"];
      const Json::Value& pos = controls[name]["pos"];
      if (list.isNull() || pos.isNull()) return false;
      int delta = 0;
      if (pos[3].asInt() > list[3].asInt()) delta = -120;
      if (pos[1].asInt() < list[1].asInt()) delta = 120;
      if (delta == 0) return true;
      if (!Wheel(delta)) return false;
    }
    return false;
  }
  bool Wheel(int delta) {
    Json::Value request;
    request["op"] = "wheel";
    request["window"] = kSettings;
    request["control"] = "setting_pages";
    request["delta"] = delta;
    const auto reply = probe().Ask(request);
    return reply && (*reply)["ok"].asBool();
  }

 private:
  LauncherOnScreen screen_;
  TelemetrySink sink_;
  DemoService demo_;
};

TEST(SettingsOnScreen, TheGeneralAndVersionPagesAsThePlayerMeetsThem) {
  REQUIRE_XVFB();
  SettingsScreen s("settings_general");
  ASSERT_TRUE(s.Start()) << s.demo().Log();

  // 1. Modal over the main window; the wheel marks the second label, a
  // click on the first scrolls back.
  ASSERT_TRUE(s.OpenSettings());
  EXPECT_EQ((*s.Window(kSettings))["owner"].asString(), "Launcher");
  EXPECT_FALSE((*s.screen().MainWindowEntry())["enabled"].asBool());
  EXPECT_EQ(s.Controls(kSettings)["setting_btns"]["selectedIndex"].asInt(), 0);
  Painted();
  TakeScreenshot("settings_general_page");
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        s.Wheel(-120);
        return s.Controls(kSettings)["setting_btns"]["selectedIndex"].asInt() == 1;
      },
      20s));
  EXPECT_GT(s.Controls(kSettings)["setting_pages"]["scrollY"].asInt(), 0);
  ASSERT_TRUE(s.probe().Click(kSettings, "0"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return s.Controls(kSettings)["setting_pages"]["scrollY"].asInt() == 0; }, 10s));
  EXPECT_EQ(s.Controls(kSettings)["setting_btns"]["selectedIndex"].asInt(), 0);

  // 2. The speed box snaps and commits; Return keeps the window; confirm
  // writes the file and sends the settings event.
  const std::string before = s.EnvConfig();
  ASSERT_TRUE(s.ScrollIntoView("text_speed"));
  ASSERT_TRUE(s.probe().Click(kSettings, "option_limit_speed"));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.probe().Press(kSettings, "text_speed", "Backspace"));
  ASSERT_TRUE(s.probe().Type(kSettings, "text_speed", "20000"));
  EXPECT_EQ(s.Text(kSettings, "text_speed"), "10240");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.probe().Press(kSettings, "text_speed", "Backspace"));
  ASSERT_TRUE(s.probe().Type(kSettings, "text_speed", "5"));
  ASSERT_TRUE(s.probe().Press(kSettings, "text_speed", "Return"));
  EXPECT_EQ(s.Text(kSettings, "text_speed"), "100");
  EXPECT_TRUE(s.Window(kSettings).has_value());
  EXPECT_EQ(s.EnvConfig(), before);
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_confirm"));
  ASSERT_TRUE(s.SettingsGone());
  Json::Value stored;
  std::string errors;
  ASSERT_TRUE(ParseJsonText(s.EnvConfig(), stored, errors)) << s.EnvConfig();
  errors.clear();
  EXPECT_EQ(stored["downloadSpeed"].asInt(), 100);
  EXPECT_TRUE(stored["downloadLimit"].asBool());
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return !s.sink().EventsOf("nvrolepcstartersetting").empty(); }, 20s));
  EXPECT_EQ(s.sink().EventsOf("nvrolepcstartersetting")[0]["install_speed_limit"].asString(),
            "100");
  EXPECT_TRUE((*s.screen().MainWindowEntry())["enabled"].asBool());

  // 3. Cancel, the close button and Escape leave the file as it was.
  for (const char* way : {"btn_cancel", "btn_close", "escape"}) {
    SCOPED_TRACE(way);
    const std::string kept = s.EnvConfig();
    ASSERT_TRUE(s.OpenSettings());
    ASSERT_TRUE(s.probe().Click(kSettings, "checkbox_start"));
    ASSERT_TRUE(s.probe().Click(kSettings, "option_trayicon"));
    ASSERT_TRUE(s.probe().Click(kSettings, "option_off"));
    if (std::string(way) == "escape") {
      Json::Value request;
      request["op"] = "key";
      request["window"] = kSettings;
      request["key"] = "Escape";
      ASSERT_TRUE(s.probe().Ask(request));
    } else {
      ASSERT_TRUE(s.probe().Click(kSettings, way));
    }
    ASSERT_TRUE(s.SettingsGone());
    EXPECT_EQ(s.EnvConfig(), kept);
  }

  // 4. The autostart switch makes and removes the autostart entry.
  const fs::path entry = s.root() / "config/autostart/zeb-launcher.desktop";
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    ASSERT_TRUE(s.OpenSettings());
    ASSERT_TRUE(s.probe().Click(kSettings, "checkbox_start"));
    EXPECT_EQ(s.Controls(kSettings)["checkbox_start"]["selected"].asBool(), on);
    ASSERT_TRUE(s.probe().Click(kSettings, "btn_confirm"));
    ASSERT_TRUE(s.SettingsGone());
    EXPECT_EQ(fs::exists(entry), on);
  }

  // The main window hiding for the game closes the window but keeps its
  // edits, unapplied, for the next opening.
  const WindowHandle main = FirstWindowMarkedWithOwnHandle(s.screen().table(), "_ZEB_LAUNCHER_TW");
  {
    const std::string kept = s.EnvConfig();
    ASSERT_TRUE(s.OpenSettings());
    ASSERT_TRUE(s.probe().Click(kSettings, "option_off"));
    s.screen().table().SendMessage(main, LM_HIDE_WINDOW, 0, 0);
    ASSERT_TRUE(s.SettingsGone());
    EXPECT_FALSE(s.screen().table().IsVisible(main));
    EXPECT_EQ(s.EnvConfig(), kept);
    s.screen().table().SendMessage(main, LM_SHOW_WINDOW, 0, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return s.screen().table().IsVisible(main); }, 10s));
    ASSERT_TRUE(s.OpenSettings());
    EXPECT_TRUE(s.Controls(kSettings)["option_off"]["selected"].asBool());
    ASSERT_TRUE(s.probe().Click(kSettings, "btn_cancel"));
    ASSERT_TRUE(s.SettingsGone());
    EXPECT_EQ(s.EnvConfig(), kept);
  }

  // 7. The version page: the launcher's version, a link to the stand-in
  // opener, and a launcher check that asks the gate.
  ASSERT_TRUE(s.OpenSettings());
  ASSERT_TRUE(s.probe().Click(kSettings, "2"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return s.Controls(kSettings)["setting_btns"]["selectedIndex"].asInt() == 2; }, 10s));
  Painted();
  TakeScreenshot("settings_version_page");
  Json::Value launcherMap;
  ASSERT_TRUE(ParseJsonText(Served(s.demo(), "launcher_version_map.txt").value_or(""), launcherMap,
                            errors));
  const std::string version = s.Text(kSettings, "label_launcher_version");
  const std::string served = launcherMap["version"]["md5"].asString();
  ASSERT_FALSE(served.empty());
  EXPECT_EQ(version.substr(version.size() - std::min(version.size(), served.size())), served)
      << version;
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_agreement"));
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return !ReadAll(s.root() / "opened.txt").empty(); }, 10s));
  EXPECT_EQ(ReadAll(s.root() / "opened.txt"), "https://www.example.com/tw/zh_tw/terms\n");
  const size_t gateBefore = s.demo().GateRequests();
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_launcher_update"));
  ASSERT_TRUE(s.SettingsGone());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return s.demo().GateRequests() > gateBefore; }, 20s))
      << s.demo().Log();

  s.screen().table().SendMessage(
      FirstWindowMarkedWithOwnHandle(s.screen().table(), "_ZEB_LAUNCHER_TW"), LM_EXIT, 0, 0);
  EXPECT_EQ(s.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

TEST(SettingsOnScreen, TheGameFilesPageFindsRepairsAndWaitsForTheGame) {
  REQUIRE_XVFB();
  SettingsScreen s("settings_game");
  ASSERT_TRUE(s.Start()) << s.demo().Log();
  const WindowHandle main = FirstWindowMarkedWithOwnHandle(s.screen().table(), "_ZEB_LAUNCHER_TW");

  // An installed game: the served files in a folder of the test, and one
  // file the game names differently on disk, which a repair deletes.
  const fs::path game = s.root() / "game";
  const std::map<std::string, std::string> files = ServedGameFiles(s.demo());
  ASSERT_FALSE(files.empty());
  for (const auto& [name, md5] : files) {
    const auto body = Served(s.demo(), name);
    ASSERT_TRUE(body) << name;
    fs::create_directories((game / name).parent_path());
    std::ofstream(game / name, std::ios::binary) << *body;
  }
  std::ofstream(game / "version_map.txt") << Served(s.demo(), "version_map.txt").value_or("");
  const fs::path renamed = game / "QUIL_Data/Resources/unity default resources";
  fs::create_directories(renamed.parent_path());
  std::ofstream(renamed) << "renamed";
  const fs::path noGame = s.root() / "no_game";
  fs::create_directories(noGame);

  // 5. A folder without the game: the notice over the settings window,
  // nothing changes. With the game: stored, and the main window's version
  // follows.
  EXPECT_EQ(s.Text("Launcher", "text_version"), "");
  ASSERT_TRUE(s.OpenSettings());
  ASSERT_TRUE(s.probe().Click(kSettings, "1"));
  const std::string before = s.EnvConfig();
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_find_game"));
  ASSERT_TRUE(AnswerFolderChooser(s.probe(), noGame.string(), 10s));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return s.Window("MsgBox").has_value(); }, 10s));
  EXPECT_EQ((*s.Window("MsgBox"))["owner"].asString(), kSettings);
  EXPECT_EQ(s.Controls("MsgBox")["content"]["textId"].asString(), "STRING_ERROR_INVALID_GAME_PATH");
  Painted();
  TakeScreenshot("settings_invalid_game_folder");
  ASSERT_TRUE(s.probe().Click("MsgBox", "btn_yes"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !s.Window("MsgBox").has_value(); }, 10s));
  EXPECT_EQ(s.EnvConfig(), before);
  EXPECT_NE(s.Text(kSettings, "text_game_path"), noGame.string());

  ASSERT_TRUE(s.probe().Click(kSettings, "btn_find_game"));
  ASSERT_TRUE(AnswerFolderChooser(s.probe(), game.string(), 10s));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return s.Text(kSettings, "text_game_path") == game.string(); }, 10s));
  EXPECT_NE(s.EnvConfig().find("\"gamePath\" : \"" + game.string() + "\""), std::string::npos)
      << s.EnvConfig();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return s.Text("Launcher", "text_version") == FormatDisplayVersion("10077_0_1"); }, 10s))
      << s.Text("Launcher", "text_version");

  // 6. While the game runs no repair starts: the game comes forward and
  // the launcher hides.
  const std::string record = (s.root() / "game_record.txt").string();
  std::vector<std::string> env = s.screen().Environment();
  env.push_back("FAKE_GAME_RECORD=" + record);
  env.push_back("FAKE_GAME_QUERY=" + std::to_string(GM_REGISTER_GAME_WINDOW));
  auto fakeGame = std::make_unique<testsupport::ChildProcess>(
      std::vector<std::string>{kToolsDir + "/fake_game"}, game.string(), env);
  ASSERT_TRUE(e2etest::WaitForEvent(record, {"ready"}, 20s));
  const size_t gateBefore = s.demo().GateRequests();
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_repair_game"));
  ASSERT_TRUE(s.SettingsGone());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !s.screen().table().IsVisible(main); }, 10s));
  EXPECT_TRUE(fs::exists(renamed));
  EXPECT_TRUE(fs::exists(game / "version_map.txt"));
  fakeGame.reset();
  s.screen().table().SendMessage(main, LM_SHOW_WINDOW, 0, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return s.screen().table().IsVisible(main); }, 10s));
  EXPECT_EQ(s.demo().GateRequests(), gateBefore);

  // A repair: the listed files go, and a check, held at the stopped
  // service, shows the buttons disabled; once it has ended every file is
  // the served one again.
  const std::string damaged = files.begin()->first;
  std::ofstream(game / damaged, std::ios::binary) << "damaged";
  const std::string missing = std::next(files.begin())->first;
  fs::remove(game / missing);
  s.demo().Stop(true);
  ASSERT_TRUE(s.OpenSettings());
  ASSERT_TRUE(s.probe().Click(kSettings, "1"));
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_repair_game"));
  ASSERT_TRUE(s.SettingsGone());
  EXPECT_FALSE(fs::exists(renamed));
  ASSERT_TRUE(s.OpenSettings());
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        auto controls = s.Controls(kSettings);
        return !controls["btn_find_game"]["enabled"].asBool() &&
               !controls["btn_repair_game"]["enabled"].asBool() &&
               !controls["btn_launcher_update"]["enabled"].asBool() &&
               !controls["btn_game_update"]["enabled"].asBool();
      },
      20s));
  ASSERT_TRUE(s.probe().Click(kSettings, "1"));
  Painted();
  TakeScreenshot("settings_during_check");
  s.demo().Stop(false);
  // The check's end refreshes the open window.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        auto controls = s.Controls(kSettings);
        return controls["btn_find_game"]["enabled"].asBool() &&
               controls["btn_repair_game"]["enabled"].asBool() &&
               controls["btn_launcher_update"]["enabled"].asBool() &&
               controls["btn_game_update"]["enabled"].asBool();
      },
      60s))
      << s.demo().Log();
  for (const auto& [name, md5] : files) EXPECT_EQ(Md5Of(game / name), md5) << name;
  EXPECT_TRUE(fs::exists(game / "version_map.txt"));
  ASSERT_TRUE(s.probe().Click(kSettings, "btn_cancel"));
  ASSERT_TRUE(s.SettingsGone());

  s.screen().table().SendMessage(main, LM_EXIT, 0, 0);
  EXPECT_EQ(s.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
