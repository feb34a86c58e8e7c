/*
 * Checks that nbase::MessageLoop works on ui::GlibMessagePump: posts from other threads wake it,
 * delays expire, other GLib sources get their turn, nested iterations run tasks and Quit ends Run.
 * The fixture gives each test its own GMainContext, so sources on the default context cannot
 * interfere, and a watchdog thread turns a hang into a failed check.
 */
#include "ui/kit/gtk/glib_message_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/message_loop.h"
#include "base/time_delta.h"

namespace {

using namespace std::chrono_literals;

// A task loop on the GLib pump over a private context, run on the test's
// thread, with a watchdog that ends a run that would otherwise hang.
class GlibPumpTest : public ::testing::Test {
 protected:
  GlibPumpTest() : context_(g_main_context_new()) {
    auto pump = std::make_unique<ui::GlibMessagePump>(context_);
    pump_ = pump.get();
    loop_ = std::make_unique<nbase::MessageLoop>(std::move(pump));
  }
  ~GlibPumpTest() override {
    // The loop owns the pump, which was built on context_, so it goes before the fixture's
    // reference to the context.
    loop_.reset();
    g_main_context_unref(context_);
  }

  // Runs the loop; false when the watchdog had to end it.
  bool RunWithWatchdog() {
    std::atomic<bool> done{false};
    std::atomic<bool> fired{false};
    std::thread watchdog([&] {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      // Polls in 5 ms steps, so after a normal run the join takes milliseconds and not the rest of
      // the 30 seconds.
      while (!done.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
      }
      if (!done.load()) {
        fired.store(true);
        loop_->Quit();
      }
    });
    loop_->Run();
    done.store(true);
    watchdog.join();
    return !fired.load();
  }

  GMainContext* context_;
  ui::GlibMessagePump* pump_ = nullptr;
  std::unique_ptr<nbase::MessageLoop> loop_;
};

TEST_F(GlibPumpTest, TasksFromAnotherThreadRunHereInPostOrder) {
  constexpr int kTasks = 200;
  std::vector<int> ran;
  // Needs no lock as long as tasks run on the test's own thread, which is what ranOn checks.
  std::vector<std::thread::id> ranOn;
  const std::thread::id self = std::this_thread::get_id();
  // Posts come while the loop sleeps in GLib's poll and while it runs.
  std::thread poster([&] {
    for (int i = 0; i < kTasks; ++i) {
      loop_->PostTask([&, i] {
        ran.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
        if (i == kTasks - 1) loop_->Quit();
      });
      // Pauses after posts 0, 50, 100 and 150, giving the loop time to drain and fall asleep so
      // that the next post has to wake it.
      if (i % 50 == 0) std::this_thread::sleep_for(2ms);
    }
  });
  const bool ended = RunWithWatchdog();
  // Joined before the assertion, because leaving the test with a joinable std::thread would
  // terminate the process.
  poster.join();
  ASSERT_TRUE(ended) << "a post did not wake the loop";
  ASSERT_EQ(ran.size(), static_cast<size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i) {
    EXPECT_EQ(ran[i], i);
    EXPECT_EQ(ranOn[i], self);
  }
}

TEST_F(GlibPumpTest, ADelayedTaskWakesTheLoopWithNothingElseToDo) {
  bool ran = false;
  loop_->PostDelayedTask(
      [&] {
        ran = true;
        loop_->Quit();
      },
      nbase::TimeDelta::FromMicroseconds(20000));
  // No other task or source is there to end the poll, so the pump has to wake by itself for the 20
  // ms delay.
  EXPECT_TRUE(RunWithWatchdog());
  EXPECT_TRUE(ran);
}

TEST_F(GlibPumpTest, ASelfPostingTaskLeavesRoomForInputAndRedraws) {
  // Sources at the priorities of input and of redrawing, made ready once the
  // task keeps the loop busy, must still be dispatched.
  struct Seen {
    bool input = false;
    bool redraw = false;
  } seen;
  const auto attachOnce = [this](int priority, bool* flag) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, priority);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          *static_cast<bool*>(data) = true;
          return G_SOURCE_REMOVE;
        },
        flag, nullptr);
    g_source_attach(source, context_);
    // Attaching gave the context its own reference, so the local one can go.
    g_source_unref(source);
  };
  int spins = 0;
  std::function<void()> spin = [&] {
    if (++spins == 1) {
      attachOnce(G_PRIORITY_DEFAULT, &seen.input);
      // A lower number is more urgent in GLib: input runs at 0 and this source at 120, so it is
      // the easier one to starve.
      attachOnce(G_PRIORITY_HIGH_IDLE + 20, &seen.redraw);
    }
    if (seen.input && seen.redraw) {
      loop_->Quit();
      return;
    }
    loop_->PostTask(spin);
  };
  loop_->PostTask(spin);

  ASSERT_TRUE(RunWithWatchdog()) << "the self-posting task starved the other sources";
  EXPECT_TRUE(seen.input);
  EXPECT_TRUE(seen.redraw);
}

TEST_F(GlibPumpTest, ATaskWaitingInANestedMainLoopLetsLaterTasksRun) {
  bool later = false;
  bool sawLater = false;
  loop_->PostTask([&] {
    loop_->PostTask([&] { later = true; });
    // A wait that pumps GLib, as a modal loop does.
    for (int i = 0; i < 100000 && !later; ++i) g_main_context_iteration(context_, FALSE);
    sawLater = later;
    loop_->Quit();
  });
  ASSERT_TRUE(RunWithWatchdog());
  EXPECT_TRUE(sawLater);
}

TEST(GlibPump, QuitEndsRun) {
  struct Case {
    const char* name;
    bool beforeRun;
  };
  // A Quit before Run must hold, so the task already posted never runs; the later Quit leaves 20
  // ms in which it does.
  for (const Case c : {Case{"before Run", true}, Case{"from another thread while idle", false}}) {
    GMainContext* context = g_main_context_new();
    {
      nbase::MessageLoop loop(std::make_unique<ui::GlibMessagePump>(context));
      bool ran = false;
      loop.PostTask([&] { ran = true; });
      std::thread quitter;
      if (c.beforeRun) {
        loop.Quit();
      } else {
        quitter = std::thread([&] {
          std::this_thread::sleep_for(20ms);
          loop.Quit();
        });
      }
      loop.Run();
      if (quitter.joinable()) quitter.join();
      EXPECT_EQ(ran, !c.beforeRun) << c.name;
    }
    g_main_context_unref(context);
  }
}

}  // namespace
