#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_directory.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "support/temp_runtime_folder.h"

namespace {

using namespace std::chrono_literals;

// A thread that runs queued tasks, as a window's owner thread would.
class TaskThread {
 public:
  TaskThread() : thread_([this] { Run(); }) {}
  // Stops the thread only after the tasks already queued have run, as Run returns on an empty
  // queue alone.
  ~TaskThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // The true result tells the window host that the task was taken; a posting function that returns
  // false stands for an owner thread that is gone.
  bool Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wake_.notify_all();
    return true;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
      // Reached with an empty queue only when stop_ is set, because the wait ends for a task or
      // for stop_.
      if (tasks_.empty()) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // The task runs without the lock, so that other threads, and the task itself, can post
      // meanwhile.
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stop_ = false;
  // Declared last: the thread starts in the constructor and at once uses the members above, which
  // must exist by then.
  std::thread thread_;
};

// Collects what a handler was given, for the test thread to wait on.
class Inbox {
 public:
  // Returns wParam plus lParam as the message result, so that a sender can tell that both values
  // arrived: 40 and 2 come back as 42.
  intptr_t Take(const WindowMessage& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    arrived_.notify_all();
    return static_cast<intptr_t>(message.wParam) + message.lParam;
  }
  // Returns a copy of everything received so far, which can be fewer than count after 10 seconds
  // or more than count; callers check the size before they index.
  std::vector<WindowMessage> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 10s, [&] { return messages_.size() >= count; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<WindowMessage> messages_;
};

size_t FilesInTable() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(WindowTableFolder())) {
    (void)entry;
    ++count;
  }
  return count;
}

class WindowTableTest : public ::testing::Test {
 protected:
  // Declared before the table, so that the temporary folder is set up first and outlives it.
  testsupport::TempRuntimeFolder runtime_;
  // The time-out for sends, which the tests on hung and refusing peers measure against.
  UserWindowTable table_{500ms};
};

TEST_F(WindowTableTest, RecordsShowClassPropertiesAndVisibilityInCreationOrder) {
  auto ignore = [](const WindowMessage&) -> intptr_t { return 0; };
  auto launcher = WindowHost::Create("Launcher", ignore);
  auto first = WindowHost::Create("UnityWndClass", ignore);
  // The last argument creates the window hidden.
  auto second = WindowHost::Create("UnityWndClass", ignore, {}, false);
  ASSERT_TRUE(launcher && first && second);

  EXPECT_EQ(table_.EnumerateWindows(),
            (std::vector<WindowHandle>{launcher->handle(), first->handle(), second->handle()}));
  EXPECT_EQ(table_.FindWindowByClass("UnityWndClass"), first->handle());
  EXPECT_EQ(table_.FindWindowByClass("Nothing"), kNoWindow);
  EXPECT_TRUE(table_.IsVisible(first->handle()));
  EXPECT_FALSE(table_.IsVisible(second->handle()));

  ASSERT_TRUE(launcher->SetProperty("_ZEB_LAUNCHER_TW", launcher->handle()));
  // Set through the table by handle, while the launcher's property above goes through its host;
  // both must be readable the same way.
  table_.SetProperty(second->handle(), "_ZEB_GAME_TW", second->handle());
  EXPECT_EQ(table_.GetProperty(launcher->handle(), "_ZEB_LAUNCHER_TW"), launcher->handle());
  EXPECT_EQ(table_.GetProperty(second->handle(), "_ZEB_GAME_TW"), second->handle());
  EXPECT_EQ(table_.GetProperty(first->handle(), "_ZEB_GAME_TW"), std::nullopt);
  ASSERT_TRUE(launcher->SetVisible(false));
  EXPECT_FALSE(table_.IsVisible(launcher->handle()));

  // The handle is copied because first is empty after the reset.
  const WindowHandle gone = first->handle();
  first.reset();
  EXPECT_FALSE(table_.IsWindow(gone));
  EXPECT_EQ(table_.GetProperty(gone, "_ZEB_GAME_TW"), std::nullopt);
  // With the first window gone the search reaches the second, although that one is hidden.
  EXPECT_EQ(table_.FindWindowByClass("UnityWndClass"), second->handle());
  EXPECT_EQ(FilesInTable(), 6u) << "three files for each of the two live windows";
}

TEST_F(WindowTableTest, SendReturnsTheResultAndCarriesParametersAndData) {
  Inbox inbox;
  auto host = WindowHost::Create("Launcher", [&](const WindowMessage& m) { return inbox.Take(m); });
  ASSERT_TRUE(host);
  const WindowHandle window = host->handle();

  EXPECT_EQ(table_.SendMessage(window, 2532, 40, 2), 42);
  EXPECT_EQ(table_.SendMessage(window, 2525, 0, -5), -5);
  EXPECT_EQ(table_.SendCopyData(window, 77, 0, {1, 2, 3}), 77);
  EXPECT_TRUE(table_.PostMessage(window, 2026, 0, 0));

  // A post does not wait for its handler, so the fourth message may still be on its way.
  const auto got = inbox.WaitFor(4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, 2532u);
  EXPECT_EQ(got[0].window, window);
  EXPECT_TRUE(got[0].sent);
  EXPECT_EQ(got[0].senderPid, getpid());
  EXPECT_EQ(got[1].lParam, -5);
  EXPECT_EQ(got[2].message, kCopyDataMessage);
  EXPECT_EQ(got[2].data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(got[3].message, 2026u);
  EXPECT_FALSE(got[3].sent);
}

TEST_F(WindowTableTest, MessagesRunOnTheOwnersThreadInArrivalOrder) {
  // Declared before the host and so destroyed after it: the host can still post while it shuts
  // down. The same holds for the inbox its handler uses.
  TaskThread owner;
  Inbox inbox;
  // Needs no lock of its own: the handler writes it before Take locks the inbox, and the test
  // reads it after WaitFor has seen all 41 messages under that lock.
  std::thread::id handlerThread;
  auto host = WindowHost::Create(
      "UnityWndClass",
      [&](const WindowMessage& m) {
        handlerThread = std::this_thread::get_id();
        return inbox.Take(m);
      },
      [&](std::function<void()> task) { return owner.Post(std::move(task)); });
  ASSERT_TRUE(host);
  for (uintptr_t i = 0; i < 40; ++i) ASSERT_TRUE(table_.PostMessage(host->handle(), 2527, i, 0));
  // The send must queue behind the 40 posts instead of overtaking them, so its 1000 is expected
  // last.
  EXPECT_EQ(table_.SendMessage(host->handle(), 2532, 1000, 0), 1000);

  const auto got = inbox.WaitFor(41);
  ASSERT_EQ(got.size(), 41u);
  for (uintptr_t i = 0; i < 41; ++i) EXPECT_EQ(got[i].wParam, i < 40 ? i : 1000) << i;
  EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST_F(WindowTableTest, HungPeerDoesNotHoldTheSenderPastTheTimeout) {
  std::promise<void> release;
  // A shared future can be copied into the handler and waited on for more than one message.
  std::shared_future<void> released = release.get_future().share();
  auto host = WindowHost::Create("Launcher", [released](const WindowMessage&) -> intptr_t {
    released.wait();
    return 1;
  });
  ASSERT_TRUE(host);

  // Runs on another thread so that the test can notice a sender that never returns, instead of
  // hanging with it.
  auto sends = std::async(std::launch::async, [&] {
    const auto start = std::chrono::steady_clock::now();
    const auto first = table_.TrySend(host->handle(), 2532, 0, 0);
    // The handler's thread is now stuck: a later send must not queue behind it.
    const auto second = table_.TrySend(host->handle(), 2532, 0, 0);
    EXPECT_EQ(first, std::nullopt);
    EXPECT_EQ(second, std::nullopt);
    return std::chrono::steady_clock::now() - start;
  });
  // The hung handler stays stuck until released, far past the time-outs.
  const bool returned = sends.wait_for(5s) == std::future_status::ready;
  // Released before the assertion: leaving the test early would otherwise wait in the destructor
  // of sends for a sender that is still stuck.
  release.set_value();
  ASSERT_TRUE(returned) << "the sender waited for the hung peer";
  // Two sends that each use up their time-out take 1000 ms; 50 ms are allowed for timer slack, so
  // at least 950 ms must pass.
  EXPECT_GE(sends.get(), 2 * 500ms - 50ms);
}

TEST_F(WindowTableTest, NoResultWhenTheOwnersThreadIsGoneOrTheWindowIs) {
  auto host = WindowHost::Create(
      "UnityWndClass", [](const WindowMessage&) -> intptr_t { return 1; },
      [](std::function<void()>) { return false; });
  ASSERT_TRUE(host);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(table_.TrySend(host->handle(), 2532, 0, 0), std::nullopt);
  // The limit lies below the 500 ms time-out, so a sender that merely timed out would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms) << "refused at once, no time-out";

  const WindowHandle gone = host->handle();
  host.reset();
  EXPECT_EQ(table_.TrySend(gone, 2532, 0, 0), std::nullopt);
  EXPECT_FALSE(table_.PostMessage(gone, 2532, 0, 0));
  EXPECT_FALSE(table_.PostMessage(kNoWindow, 2532, 0, 0));
}

TEST_F(WindowTableTest, WindowOfAKilledProcessIsGoneAndItsFilesRemoved) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The window is created after the fork, so it belongs to the child process.
    auto host =
        WindowHost::Create("UnityWndClass", [](const WindowMessage&) -> intptr_t { return 0; });
    const WindowHandle handle = host ? host->handle() : kNoWindow;
    (void)!write(pipeFds[1], &handle, sizeof(handle));
    pause();
    _exit(0);
  }
  WindowHandle window = kNoWindow;
  // Blocks until the child has created its window, so the lookups below cannot come too early.
  ASSERT_EQ(read(pipeFds[0], &window, sizeof(window)), static_cast<ssize_t>(sizeof(window)));
  close(pipeFds[0]);
  close(pipeFds[1]);
  ASSERT_NE(window, kNoWindow);
  EXPECT_TRUE(table_.IsWindow(window));
  EXPECT_EQ(table_.FindWindowByClass("UnityWndClass"), window);

  // SIGKILL gives the child no chance to run a destructor, so its files stay behind for the table
  // to clear.
  kill(child, SIGKILL);
  // Reaping first makes sure that the process is gone, not just about to die, when the table
  // looks.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(table_.IsWindow(window));
  EXPECT_TRUE(table_.EnumerateWindows().empty());
  EXPECT_EQ(FilesInTable(), 0u);
  EXPECT_EQ(table_.TrySend(window, 2532, 0, 0), std::nullopt);
}

}  // namespace
