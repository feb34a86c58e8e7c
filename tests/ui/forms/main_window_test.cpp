// The main window of the real launcher on the test display: its size,
// title and slots, its place in the window table, a second launcher that
// brings it back from hiding, the tray icon's double click and exit, its
// exit, and the game link with the fake game.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/context/window_messages.h"
#include "e2e/fake_game_record.h"
#include "platform/window_table/window_host.h"
#include "ui/forms/launcher_on_screen.h"
#include "ui/gtk/fake_notification_service.h"

namespace formstest {
namespace {

using e2etest::EventsOf;
using e2etest::ReadEvents;
using e2etest::WaitForEvent;

std::map<std::string, Json::Value> ControlsByName(ui::ProbeClient& probe) {
  std::map<std::string, Json::Value> controls;
  const auto reply = probe.ListControls("Launcher");
  if (!reply) return controls;
  for (const Json::Value& control : *reply) {
    controls.emplace(control["name"].asString(), control);
  }
  return controls;
}

// The window-table client's exit code for its words.
std::optional<int> WindowClient(const LauncherOnScreen& screen, std::vector<std::string> words) {
  words.insert(words.begin(), kToolsDir + "/window_client");
  testsupport::ChildProcess client(words, screen.folder().string(), screen.Environment());
  return client.WaitForExit(20s);
}

TEST(MainWindow, AppearsTitledAndMarkedAndComesBackForASecondLauncher) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("main_window_shown");
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);

  const auto entry = screen.MainWindowEntry();
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE((*entry)["visible"].asBool());
  const Json::Value& bounds = (*entry)["bounds"];
  EXPECT_EQ(bounds[2].asInt() - bounds[0].asInt(), 1340);
  EXPECT_EQ(bounds[3].asInt() - bounds[1].asInt(), 750);

  auto controls = ControlsByName(screen.probe());
  // The channel's title in Traditional Chinese, the logo, the title bar.
  EXPECT_EQ(controls["wnd_title"]["text"].asString(), "餘燼降臨");
  EXPECT_TRUE(controls["img_logo"]["visible"].asBool());
  for (const char* name : {"btn_settings", "minbtn", "btn_close"}) {
    EXPECT_TRUE(controls[name]["visible"].asBool()) << name;
  }
  // The slots the views and the page fill.
  const std::map<std::string, std::string> slots = {{"tab_assets", "TabBox"},
                                                    {"tab_predlc", "TabBox"},
                                                    {"btn_game", "Button"},
                                                    {"webview", "WebView"},
                                                    {"jump_links", "HBox"}};
  for (const auto& [name, kind] : slots) {
    ASSERT_EQ(controls.count(name), 1u) << name;
    EXPECT_EQ(controls[name]["class"].asString(), kind) << name;
  }
  TakeScreenshot("main_window");

  // Found by its class and its mark, by the window-table client too.
  EXPECT_EQ(screen.table().FindWindowByClass("Launcher"), window);
  EXPECT_EQ(screen.table().GetProperty(window, "_ZEB_LAUNCHER_TW"),
            std::optional<uint64_t>(window));
  EXPECT_EQ(WindowClient(screen, {"find", "Launcher", "_ZEB_LAUNCHER_TW"}), 0);

  // Hidden, it is hidden in the table as well; a second launcher brings it
  // back and leaves.
  screen.table().SendMessage(window, LM_HIDE_WINDOW, 0, 0);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 10s));
  EXPECT_FALSE((*screen.MainWindowEntry())["visible"].asBool());
  EXPECT_EQ(screen.Run()->WaitForExit(30s), std::optional<int>(0));
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        const auto shown = screen.MainWindowEntry();
        return screen.table().IsVisible(window) && shown && (*shown)["visible"].asBool();
      },
      10s));

  // Its exit ends the program and takes it out of the table.
  EXPECT_EQ(WindowClient(screen, {"post", "launcher", std::to_string(LM_EXIT), "0", "0"}), 0);
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
  EXPECT_FALSE(screen.table().IsWindow(window));
}

TEST(MainWindow, TrayShowsTheHiddenWindowCarriesBalloonsAndItsExitItemEndsTheProgram) {
  REQUIRE_XVFB();
  testsupport::FakeNotificationService service(true);
  REQUIRE_BUS(service);
  LauncherOnScreen screen("main_window_tray");
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);

  // A balloon record from the window-table client reaches the desktop's
  // notification service through the launcher's tray icon.
  EXPECT_EQ(WindowClient(screen, {"balloon", "launcher", "更新完成", "The game is ready"}), 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !service.received().empty(); }, 20s));
  EXPECT_EQ(service.received()[0].title, "更新完成");
  EXPECT_EQ(service.received()[0].text, "The game is ready");
  screen.table().SendMessage(window, LM_HIDE_WINDOW, 0, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 10s));

  Json::Value request;
  request["op"] = "tray";
  request["action"] = "doubleclick";
  const auto shown = screen.probe().Ask(request);
  ASSERT_TRUE(shown && (*shown)["ok"].asBool());
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        const auto entry = screen.MainWindowEntry();
        return screen.table().IsVisible(window) && entry && (*entry)["visible"].asBool();
      },
      10s));

  request["action"] = "command";
  request["id"] = LM_EXIT;
  const auto exited = screen.probe().Ask(request);
  ASSERT_TRUE(exited && (*exited)["ok"].asBool());
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

// The messages a window got from the launcher, by id.
std::multiset<uint32_t> Received(const std::vector<WindowMessage>& messages) {
  std::multiset<uint32_t> ids;
  for (const WindowMessage& message : messages) ids.insert(message.message);
  return ids;
}

TEST(MainWindow, GameLinkListsOnlyTheSendersOwnWindowOnce) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("main_window_game_link");
  const WindowHandle launcher = screen.Start();
  ASSERT_NE(launcher, kNoWindow);

  // The fake game registers twice, then asks for an echo and the
  // pre-download state.
  const std::string record = (screen.folder() / "game_record.txt").string();
  std::vector<std::string> env = screen.Environment();
  env.push_back("FAKE_GAME_RECORD=" + record);
  env.push_back("FAKE_GAME_QUERY=" + std::to_string(GM_REGISTER_GAME_WINDOW) + "," +
                std::to_string(GM_ECHO) + "," + std::to_string(GM_QUERY_PREDLC_STATE));
  testsupport::ChildProcess game({kToolsDir + "/fake_game"}, screen.folder().string(), env);
  ASSERT_TRUE(WaitForEvent(record, {"ready"}, 20s));
  ASSERT_TRUE(WaitForEvent(record, {"message", std::to_string(GM_PREDLC_STATE)}, 10s));

  // A window of this test's process, named by another process (the
  // window-table client), and the launcher's own window: both refused.
  std::vector<WindowMessage> strangerGot;
  std::mutex strangerMutex;
  auto stranger = WindowHost::Create("StrangerWindow", [&](const WindowMessage& message) {
    std::lock_guard lock(strangerMutex);
    strangerGot.push_back(message);
    return intptr_t{0};
  });
  ASSERT_TRUE(stranger);
  const std::string registerId = std::to_string(GM_REGISTER_GAME_WINDOW);
  for (const WindowHandle named : {stranger->handle(), launcher}) {
    EXPECT_EQ(WindowClient(screen, {"send", "launcher", registerId, "0", std::to_string(named)}),
              0);
  }
  // One more echo: it reaches the listed game window once, and no other.
  EXPECT_EQ(WindowClient(screen, {"send", "launcher", std::to_string(GM_ECHO), "0", "0"}), 0);
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        int echoes = 0;
        for (const auto& event : EventsOf(ReadEvents(record), "message")) {
          echoes += event[1] == std::to_string(GM_ECHO);
        }
        return echoes >= 2;
      },
      10s));
  std::this_thread::sleep_for(500ms);

  std::multiset<uint32_t> gameGot;
  for (const auto& event : EventsOf(ReadEvents(record), "message")) {
    gameGot.insert(static_cast<uint32_t>(std::stoul(event[1])));
    if (event[1] == std::to_string(GM_PREDLC_STATE)) {
      EXPECT_EQ(event[3], std::to_string(PREDLC_STATE_NONE));
    }
  }
  EXPECT_EQ(gameGot.count(GM_ECHO), 2u);
  EXPECT_EQ(gameGot.count(GM_PREDLC_STATE), 1u);
  {
    std::lock_guard lock(strangerMutex);
    EXPECT_EQ(Received(strangerGot).count(GM_ECHO), 0u);
  }

  screen.launcher().Signal(SIGTERM);
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
