#include "base/framework_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/repeated_task.h"
#include "base/thread_registry.h"
#include "hook_thread.h"
#include "manual_loop.h"

namespace {

using ::testing::ElementsAre;

constexpr int kWorker = 1;

// Every loop in these tests runs on one manual clock, as the launcher's
// threads share the current clock.
class FrameworkThreadTest : public ::testing::Test {
 protected:
  FrameworkThreadTest() : previous_(nbase::SetClock(&clock_)) {}
  ~FrameworkThreadTest() override { nbase::SetClock(previous_); }

  // Waits until the worker has run everything posted to it so far.
  bool WorkerDrained() {
    std::promise<void> drained;
    std::future<void> done = drained.get_future();
    return nbase::PostTaskToThread(kWorker, [&drained] { drained.set_value(); }) && Arrives(done);
  }

  nbase::ManualClock clock_;
  nbase::Clock* previous_;
};

TEST_F(FrameworkThreadTest, StartReturnsOnceInitHasRunOnTheNewThread) {
  std::thread::id initOn;
  int initValue = 0;  // no lock: Start must order it before the read
  HookThread thread([&] {
    initOn = std::this_thread::get_id();
    initValue = 42;
    nbase::RegisterThread(kWorker);
  });
  ASSERT_TRUE(thread.Start());
  EXPECT_EQ(initValue, 42);
  EXPECT_NE(initOn, std::this_thread::get_id());
  EXPECT_FALSE(thread.Start());  // already running
}

TEST_F(FrameworkThreadTest, PostsMadeDuringInitRunOnceTheLoopRuns) {
  bool initReturned = false;  // touched only on the thread
  std::promise<bool> sawInitReturned;
  std::future<bool> result = sawInitReturned.get_future();
  HookThread thread([&] {
    nbase::RegisterThread(kWorker);
    nbase::PostTaskToThread(kWorker, [&] { sawInitReturned.set_value(initReturned); });
    initReturned = true;
  });
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(Arrives(result));
  EXPECT_TRUE(result.get());
}

TEST_F(FrameworkThreadTest, StopReturnsAfterCleanupHasRunOnTheThread) {
  std::vector<std::string> steps;  // no lock: Stop must order it before the read
  std::thread::id cleanupOn;
  {
    HookThread thread([&] { steps.push_back("init"); },
                      [&] {
                        cleanupOn = std::this_thread::get_id();
                        steps.push_back("cleanup");
                      });
    ASSERT_TRUE(thread.Start());
    thread.Stop();
    EXPECT_THAT(steps, ElementsAre("init", "cleanup"));
    EXPECT_NE(cleanupOn, std::this_thread::get_id());
    thread.Stop();  // a second Stop has nothing to do
  }
  EXPECT_EQ(steps.size(), 2u);
}

TEST_F(FrameworkThreadTest, NothingQueuedRunsAfterStopAndLaterPostsFail) {
  HookThread thread([] { nbase::RegisterThread(kWorker); });
  ASSERT_TRUE(thread.Start());
  std::promise<void> entered;
  std::future<void> running = entered.get_future();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  nbase::PostTaskToThread(kWorker, [&entered, released] {
    entered.set_value();
    released.wait();
  });
  auto queued = std::make_shared<int>();
  auto delayed = std::make_shared<int>();
  bool ran = false;  // would be a data race if the task ran: TSan would say so
  nbase::PostTaskToThread(kWorker, [&ran, queued] { ran = true; });
  nbase::PostDelayedTaskToThread(
      kWorker, [&ran, delayed] { ran = true; }, Ms(5));
  ASSERT_TRUE(Arrives(running));

  thread.Quit();  // while a task runs: it finishes, nothing after it starts
  release.set_value();
  thread.Stop();
  clock_.Advance(Ms(10));
  EXPECT_FALSE(ran);
  EXPECT_EQ(queued.use_count(), 1);
  EXPECT_EQ(delayed.use_count(), 1);
  EXPECT_FALSE(nbase::PostTaskToThread(kWorker, [queued] {}));
  EXPECT_EQ(queued.use_count(), 1);
}

TEST_F(FrameworkThreadTest, ALoopWaitingForADelayedTaskWakesWhenTheClockReachesIt) {
  HookThread thread([] { nbase::RegisterThread(kWorker); });
  ASSERT_TRUE(thread.Start());
  std::vector<std::string> order;  // touched only on the worker until it has stopped
  std::promise<void> ranDelayed;
  std::future<void> done = ranDelayed.get_future();
  nbase::PostDelayedTaskToThread(
      kWorker,
      [&] {
        order.push_back("delayed");
        ranDelayed.set_value();
      },
      Ms(1000));
  clock_.Advance(Ms(999));
  nbase::PostTaskToThread(kWorker, [&] { order.push_back("at 999 ms"); });
  ASSERT_TRUE(WorkerDrained());
  // The worker now sleeps with no deadline; only the clock's step can wake it.
  clock_.Advance(Ms(1));
  ASSERT_TRUE(Arrives(done));
  thread.Stop();
  EXPECT_THAT(order, ElementsAre("at 999 ms", "delayed"));
}

TEST_F(FrameworkThreadTest, RunOnTheCallingThreadEndsWhenQuitFromAnotherThread) {
  std::vector<std::string> steps;
  HookThread thread(
      [&] {
        steps.push_back("init");
        nbase::RegisterThread(0);
        nbase::PostTaskToThread(0, [&] {
          steps.push_back("task");
          // As a signal watcher would: from a thread of its own.
          std::thread([&thread] { thread.Quit(); }).join();
        });
        nbase::PostTaskToThread(0, [&] { steps.push_back("after quit"); });
      },
      [&] { steps.push_back("cleanup"); });
  thread.Run();
  EXPECT_THAT(steps, ElementsAre("init", "task", "cleanup"));
  EXPECT_EQ(nbase::CurrentThreadId(), nbase::kNoThreadId);  // the ended loop released it
}

// A signal may come while the UI thread is still starting.
TEST_F(FrameworkThreadTest, AQuitBeforeTheLoopRunsEndsItBeforeItsFirstTask) {
  for (const bool beforeRun : {true, false}) {
    std::vector<std::string> steps;
    HookThread* self = nullptr;
    HookThread thread(
        [&] {
          steps.push_back("init");
          nbase::RegisterThread(0);
          nbase::PostTaskToThread(0, [&] { steps.push_back("task"); });
          if (!beforeRun) self->Quit();
        },
        [&] { steps.push_back("cleanup"); });
    self = &thread;
    if (beforeRun) thread.Quit();
    thread.Run();
    EXPECT_THAT(steps, ElementsAre("init", "cleanup")) << (beforeRun ? "before Run" : "in Init");
  }
}

TEST_F(FrameworkThreadTest, StopFromAnotherThreadWaitsForRunOnTheCallingThread) {
  std::promise<void> started;
  std::future<void> loopRuns = started.get_future();
  bool cleanedUp = false;
  HookThread thread(
      [&] {
        nbase::RegisterThread(0);
        nbase::PostTaskToThread(0, [&] { started.set_value(); });
      },
      [&] { cleanedUp = true; });
  std::thread stopper([&] {
    loopRuns.wait();
    thread.Stop();
    EXPECT_TRUE(cleanedUp);
  });
  thread.Run();
  stopper.join();
}

// The launcher's shape: the UI thread runs on the start thread and starts
// the worker from its Init; the worker's tick reports to the UI thread; the
// UI thread's Cleanup stops the worker.
TEST_F(FrameworkThreadTest, UiAndWorkerThreadsStartTickAndEndInOrder) {
  // Written by one thread at a time, handed over by Start, posts and Stop.
  std::vector<std::string> steps;

  struct Worker : nbase::FrameworkThread {
    Worker(std::vector<std::string>& log, nbase::Closure onTick)
        : FrameworkThread("MiscThread"), steps(log), tick(std::move(onTick)) {}
    ~Worker() override { Stop(); }
    void Init() override {
      nbase::RegisterThread(1);
      steps.push_back("worker init");
      nbase::PostRepeatedTask(1, ToWeakCallback(tick), Ms(2), -1);
    }
    void Cleanup() override {
      steps.push_back("worker cleanup");
      nbase::UnregisterThread();
    }
    std::vector<std::string>& steps;
    nbase::Closure tick;
  };

  struct Ui : nbase::FrameworkThread {
    Ui(std::vector<std::string>& log, nbase::ManualClock& manualClock)
        : FrameworkThread("MainThread"), steps(log), clock(manualClock) {}
    ~Ui() override { Stop(); }
    void Init() override {
      nbase::RegisterThread(0);
      steps.push_back("ui init");
      worker = std::make_unique<Worker>(steps, [this] {
        nbase::PostTaskToThread(0, ToWeakCallback([this] {
                                  steps.push_back("tick reached ui");
                                  Quit();
                                }));
      });
      worker->Start();
      clock.Advance(Ms(2));  // the worker's first tick comes due
    }
    void Cleanup() override {
      worker->Stop();
      steps.push_back(nbase::PostTaskToThread(1, [] {}) ? "worker still takes posts"
                                                        : "worker stopped");
      worker.reset();
      nbase::UnregisterThread();
      steps.push_back("ui cleanup");
    }
    std::vector<std::string>& steps;
    nbase::ManualClock& clock;
    std::unique_ptr<Worker> worker;
  };

  Ui ui(steps, clock_);
  ui.Run();
  EXPECT_THAT(steps, ElementsAre("ui init", "worker init", "tick reached ui", "worker cleanup",
                                 "worker stopped", "ui cleanup"));
  EXPECT_FALSE(nbase::PostTaskToThread(0, [] {}));
}

}  // namespace
