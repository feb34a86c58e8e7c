// The tray icon of the real launcher on the test display: its double click
// brings the hidden window back and starts a launcher check, its exit item
// ends the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "core/context/window_messages.h"
#include "ui/forms/demo_service.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

TEST(TrayOnScreen, DoubleClickShowsTheWindowAndChecksAndExitEnds) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("tray_on_screen");
  DemoService demo(screen.folder().parent_path() / "server");
  ASSERT_GT(demo.port(), 0);
  demo.WriteSettings(screen.folder());
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);

  size_t settled = 0;
  ASSERT_TRUE(demo.WaitUntilSettled(settled)) << demo.Log();

  screen.table().SendMessage(window, LM_HIDE_WINDOW, 0, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 10s));
  Json::Value doubleClick;
  doubleClick["op"] = "tray";
  doubleClick["action"] = "doubleclick";
  const auto reply = screen.probe().Ask(doubleClick);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE((*reply)["ok"].asBool()) << (*reply)["error"].asString();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        const auto entry = screen.MainWindowEntry();
        return screen.table().IsVisible(window) && entry && (*entry)["visible"].asBool();
      },
      10s));
  TakeScreenshot("tray_double_click");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return demo.GateRequests() > settled; }, 30s))
      << demo.Log();

  // The menu's exit ends the program.
  Json::Value exitItem;
  exitItem["op"] = "tray";
  exitItem["action"] = "command";
  exitItem["id"] = LM_EXIT;
  EXPECT_TRUE(screen.probe().Ask(exitItem).has_value());
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
