/*
 * Covers how the launcher marks its own window and how it finds a game window to activate. The
 * search tries the registered list, then the marked windows, then the window class, and each test
 * removes one source to reach the next. A fake window table records the messages sent, while the
 * last test uses the real table to see that a mark is visible to another reader.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/context/launcher_context.h"
#include "core/fake_window_table.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "support/temp_runtime_folder.h"

namespace {

using coretest::FakeWindowTable;
using Sent = FakeWindowTable::Sent;

class GameWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LauncherContext::ResetForTesting();
    // The context keeps the address of a fixture member, so TearDown resets it while the table
    // still exists.
    context().windowTable = &table_;
  }
  void TearDown() override { LauncherContext::ResetForTesting(); }
  LauncherContext& context() { return LauncherContext::Instance(); }

  FakeWindowTable table_;
};

TEST_F(GameWindowsTest, SetMainWindowStoresAndMarksTheWindow) {
  table_.AddWindow(41, "Launcher");
  context().SetMainWindow(41);
  EXPECT_EQ(context().mainWindow.load(), 41u);
  EXPECT_EQ(table_.GetProperty(41, "_ZEB_LAUNCHER_TW"), 41u);
}

TEST_F(GameWindowsTest, BringGameToFrontAsksTheFirstLiveRegisteredWindow) {
  for (WindowHandle window : {5, 6, 7}) table_.AddWindow(window, "UnityWndClass");
  table_.Kill(5);
  // Listed as 5, 7, 6 with 5 dead: the message goes to 7, so list order decides and not the lowest
  // handle.
  context().gameWindows.Set({5, 7, 6});
  EXPECT_TRUE(context().BringGameToFront());
  EXPECT_EQ(table_.sent(), (std::vector<Sent>{{7, kActivateWindowMessage, 0, 0}}));

  context().gameWindows.Set({5});
  EXPECT_FALSE(context().BringGameToFront()) << "listed, but none is a window any more";
  EXPECT_EQ(table_.sent().size(), 1u) << "no fallback while the list has entries";
}

TEST_F(GameWindowsTest, BringGameToFrontRebuildsTheListThenFallsBackToTheClass) {
  table_.AddWindow(8, "UnityWndClass");
  table_.AddWindow(9, "Other");
  // The mark is a property whose value is the window's own handle, just as SetMainWindow writes it
  // for the launcher.
  table_.SetProperty(9, "_ZEB_GAME_TW", 9);
  EXPECT_TRUE(context().BringGameToFront());
  EXPECT_EQ(context().gameWindows.Get(), (std::vector<WindowHandle>{9}));
  EXPECT_EQ(table_.sent().back().window, 9u) << "the marked window wins over the class";

  table_.Kill(9);
  // The rebuild above left 9 in the list. A list with only dead entries would stop the search, so
  // it has to be emptied before the class is tried.
  context().gameWindows.Set({});
  EXPECT_TRUE(context().BringGameToFront());
  EXPECT_EQ(table_.sent().back(), (Sent{8, kActivateWindowMessage, 0, 0}));

  table_.Kill(8);
  context().gameWindows.Set({});
  EXPECT_FALSE(context().BringGameToFront());
  // Still the two earlier messages, to 9 and then to 8; the failed attempt sends none.
  EXPECT_EQ(table_.sent().size(), 2u);
}

TEST(GameWindowsTableTest, MainWindowMarkReachesTheRecordOfAHostedWindow) {
  testsupport::TempRuntimeFolder runtime;
  LauncherContext::ResetForTesting();
  UserWindowTable table;
  LauncherContext::Instance().windowTable = &table;
  auto host = WindowHost::Create("Launcher", [](const WindowMessage&) -> intptr_t { return 0; });
  ASSERT_TRUE(host);
  LauncherContext::Instance().SetMainWindow(host->handle());
  // A second table object never saw the call, so it can find the mark only if SetMainWindow's
  // write reached storage shared between tables.
  UserWindowTable reader;
  EXPECT_EQ(reader.GetProperty(host->handle(), "_ZEB_LAUNCHER_TW"), host->handle());
  LauncherContext::ResetForTesting();
}

}  // namespace
