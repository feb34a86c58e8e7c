// Closing the real launcher while a game check waits on a slow server: the
// message box asks first, with the main window disabled; "no" keeps the
// launcher, "yes" ends it with code 0 and the download record written.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/context/window_messages.h"
#include "ui/forms/demo_service.h"
#include "ui/forms/game_road_on_screen.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

constexpr char kMsgBox[] = "MsgBox";

TEST(BusyClose, AGameCheckInProgressAsksBeforeTheLauncherEnds) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("busy_close");
  DemoService demo(screen.folder().parent_path() / "server");
  ASSERT_GT(demo.port(), 0);
  demo.WriteSettings(screen.folder());
  // Not a first run: the close choice was made before.
  std::ofstream(screen.folder() / "save/EnvConfig.json")
      << "{\"closeToHide\": false, \"gamePath\": \"" << (screen.folder() / "game").string()
      << "\"}";
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  size_t settled = 0;
  ASSERT_TRUE(demo.WaitUntilSettled(settled)) << demo.Log();

  // The game check waits for a gate that takes the request and says nothing.
  demo.Stop(true);
  screen.table().SendMessage(window, LM_SHOW_WINDOW, 1, 0);
  std::this_thread::sleep_for(1s);

  ASSERT_TRUE(Closes(screen.probe(), "Launcher"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(screen.probe(), kMsgBox); }, 10s));
  const auto content = screen.probe().FindControl(kMsgBox, "content");
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ((*content)["textId"].asString(), "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD");
  EXPECT_FALSE((*screen.MainWindowEntry())["enabled"].asBool());
  TakeScreenshot("busy_close_confirm");

  // "No" keeps the launcher, its window enabled again.
  ASSERT_TRUE(screen.probe().Click(kMsgBox, "btn_no"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const auto entry = screen.MainWindowEntry();
        return !HasKitWindow(screen.probe(), kMsgBox) && entry && (*entry)["enabled"].asBool();
      },
      10s));
  EXPECT_TRUE(screen.launcher().Running());
  EXPECT_TRUE(screen.table().IsVisible(window));

  // "Yes" ends it, the download record written on the way out.
  const fs::path record = screen.folder() / "save/Log.json";
  fs::remove(record);
  ASSERT_TRUE(Closes(screen.probe(), "Launcher"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(screen.probe(), kMsgBox); }, 10s));
  ASSERT_TRUE(screen.probe().Click(kMsgBox, "btn_yes"));
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
  EXPECT_TRUE(fs::exists(record));
  demo.Stop(false);
}

}  // namespace
}  // namespace formstest
