// The fake game and a launcher's main-window endpoint, two processes over
// the window table: registration, the game's queries, the launcher's
// answers, and a launcher that hangs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/context/window_messages.h"
#include "e2e/fake_game_record.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "support/child_process.h"
#include "support/temp_runtime_folder.h"

namespace {

using namespace std::chrono_literals;
using e2etest::Event;
using e2etest::EventsOf;
using e2etest::ReadEvents;
using e2etest::WaitForEvent;

// Each test runs the fake game as a child process against a "Launcher" window hosted in the test
// process. Results come from two sides: the event file the game writes, and the messages
// LauncherEndpoint stores as they arrive. Since the processes run at their own pace, the tests
// wait for a telling event before they read the file or look up windows.
const std::string kFakeGame = std::string(TOOLS_DIR) + "/fake_game";

// The launcher's side: the marked "Launcher" window. Like the launcher, it
// answers the game after its handler has returned, from another thread.
class LauncherEndpoint {
 public:
  // The answering thread starts even when no window could be created, so the destructor can always
  // join it; callers learn of the failure from ok().
  LauncherEndpoint() {
    host_ = WindowHost::Create("Launcher", [this](const WindowMessage& m) { return OnMessage(m); });
    if (host_) host_->SetProperty("_ZEB_LAUNCHER_TW", host_->handle());
    answerer_ = std::thread([this] { Answer(); });
  }
  ~LauncherEndpoint() {
    {
      // Setting stop_ under the mutex keeps Answer from testing its condition, missing the change
      // and then sleeping through the notification.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    answerer_.join();
  }
  bool ok() const { return host_ != nullptr; }

  // Returns what has arrived after 10 s even if that is fewer than count, so a caller's comparison
  // fails showing the real list instead of hanging.
  std::vector<uint32_t> WaitForMessages(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return received_.size() >= count; });
    return received_;
  }
  std::vector<WindowHandle> registered() {
    std::lock_guard lock(mutex_);
    return registered_;
  }

 private:
  // Only notes an owed echo, leaving the sending to Answer. The 0 returned is what the first test
  // expects in every "reply" event.
  intptr_t OnMessage(const WindowMessage& message) {
    std::lock_guard lock(mutex_);
    received_.push_back(message.message);
    if (message.message == GM_REGISTER_GAME_WINDOW) {
      registered_.push_back(static_cast<WindowHandle>(message.lParam));
    } else if (message.message == GM_ECHO) {
      ++echoesOwed_;
    }
    changed_.notify_all();
    return 0;
  }

  void Answer() {
    UserWindowTable table;
    std::unique_lock lock(mutex_);
    for (;;) {
      // A count, not a flag: two echoes arriving before this thread wakes still get two rounds.
      // Stopping comes first and drops those still owed.
      changed_.wait(lock, [this] { return stop_ || echoesOwed_ > 0; });
      if (stop_) return;
      --echoesOwed_;
      // The copy lets the sends run without the mutex, so OnMessage can go on recording messages
      // that come in meanwhile.
      const std::vector<WindowHandle> windows = registered_;
      lock.unlock();
      for (const WindowHandle window : windows) table.SendMessage(window, GM_ECHO, 0, 0);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint32_t> received_;
  std::vector<WindowHandle> registered_;
  int echoesOwed_ = 0;
  bool stop_ = false;
  // Declared after the mutex and lists its handler uses, so it is destroyed before them.
  std::unique_ptr<WindowHost> host_;
  std::thread answerer_;
};

class GameLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/game_link_e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    record_ = folder_ + "/events.txt";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  testsupport::TempRuntimeFolder runtime_;
  std::string folder_;
  std::string record_;
};

TEST_F(GameLinkTest, GameRegistersAsksAndGetsTheEchoBack) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "window marked _ZEB_GAME_TW" : "window found by its class");
    // Otherwise the echo recorded in the first pass would satisfy the second pass's wait at once.
    std::filesystem::remove(record_);
    LauncherEndpoint launcher;
    ASSERT_TRUE(launcher.ok());
    std::vector<std::string> env{"FAKE_GAME_RECORD=" + record_,
                                 "FAKE_GAME_QUERY=2526,2528,2530,2532"};
    if (marked) env.push_back("FAKE_GAME_PROPERTY=1");
    testsupport::ChildProcess game({kFakeGame}, folder_, env);
    ASSERT_TRUE(game.started());

    ASSERT_TRUE(WaitForEvent(record_, {"message", "2532", "0", "0", "sent"}))
        << "the launcher's echo reached the game";
    const auto events = ReadEvents(record_);
    const auto window = EventsOf(events, "window");
    ASSERT_EQ(window.size(), 1u);
    const WindowHandle gameWindow = std::stoull(window[0][1]);
    EXPECT_EQ(launcher.registered(), std::vector<WindowHandle>{gameWindow});
    // One registration and the four queries make five, in the order the game sent them.
    EXPECT_EQ(launcher.WaitForMessages(5),
              (std::vector<uint32_t>{GM_REGISTER_GAME_WINDOW, GM_QUERY_PREDLC_STATE,
                                     GM_QUERY_PREDLC_PROGRESS, GM_QUERY_PREDLC_SPEED, GM_ECHO}));
    for (const Event& reply : EventsOf(events, "reply")) EXPECT_EQ(reply[2], "0") << reply[1];

    UserWindowTable table;
    const auto mark = table.GetProperty(gameWindow, "_ZEB_GAME_TW");
    EXPECT_EQ(mark, marked ? std::optional<uint64_t>(gameWindow) : std::nullopt);
    EXPECT_EQ(table.FindWindowByClass("UnityWndClass"), gameWindow);
  }
}

TEST_F(GameLinkTest, HungLauncherDoesNotHoldTheGamePastTheTimeout) {
  std::promise<void> release;
  // Shared, so the handler can wait on it for more than one message; once released, later calls
  // return at once.
  std::shared_future<void> released = release.get_future().share();
  auto launcher = WindowHost::Create("Launcher", [released](const WindowMessage&) -> intptr_t {
    released.wait();
    return 0;
  });
  ASSERT_TRUE(launcher);
  launcher->SetProperty("_ZEB_LAUNCHER_TW", launcher->handle());

  testsupport::ChildProcess game(
      {kFakeGame, "--timeout-ms=300", "--query=2532", "--record=" + record_}, folder_);
  const bool ready = WaitForEvent(record_, {"ready"});
  // Comes before the assertion, which returns on failure and would leave the handler blocked while
  // launcher is destroyed.
  release.set_value();
  ASSERT_TRUE(ready) << "the game is still waiting for the hung launcher";
  const auto replies = EventsOf(ReadEvents(record_), "reply");
  ASSERT_EQ(replies.size(), 2u);
  for (const Event& reply : replies) {
    EXPECT_EQ(reply[2], "none") << reply[1];
    // Ten times the 300 ms timeout, leaving room for a slow machine.
    EXPECT_LT(std::stoi(reply[3]), 3000) << "waited ms for " << reply[1];
  }
}

TEST_F(GameLinkTest, GameEndsWhenItsWindowIsClosedAndKeepsOneInstance) {
  testsupport::ChildProcess first({kFakeGame, "--record=" + record_}, folder_);
  // The first game must be ready before the second starts, or the second might get the lock.
  ASSERT_TRUE(WaitForEvent(record_, {"ready"}));
  testsupport::ChildProcess second({kFakeGame, "--record=" + folder_ + "/second.txt"}, folder_);
  EXPECT_EQ(second.WaitForExit(10s), 3) << "the instance lock is held";

  UserWindowTable table;
  const WindowHandle window = table.FindWindowByClass("UnityWndClass");
  ASSERT_NE(window, kNoWindow);
  EXPECT_TRUE(table.PostMessage(window, kCloseWindowMessage, 0, 0));
  EXPECT_EQ(first.WaitForExit(10s), 0);
  EXPECT_FALSE(table.IsWindow(window));
}

}  // namespace
