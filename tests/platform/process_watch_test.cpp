// Waiting for a process that is not our child: one started before us is
// waited for until it ends (a zombie has ended), and one started after us
// has only taken over a reused id, so it is not waited for.
#include "platform/process_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

pid_t StartSleeper() {
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(ProcessWatchTest, StartTicksAreKnownForLiveProcessesOnly) {
  const std::optional<uint64_t> own = ProcessStartTicks(getpid());
  ASSERT_TRUE(own.has_value());
  const std::optional<uint64_t> parent = ProcessStartTicks(getppid());
  ASSERT_TRUE(parent.has_value());
  EXPECT_LE(*parent, *own);

  const pid_t child = StartSleeper();
  ASSERT_GT(child, 0);
  ASSERT_TRUE(ProcessStartTicks(child).has_value());
  EXPECT_GE(*ProcessStartTicks(child), *own);
  kill(child, SIGKILL);
  // Not yet reaped: a zombie, which has ended.
  for (int i = 0; i < 200 && ProcessStartTicks(child).has_value(); ++i) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(ProcessStartTicks(child).has_value());
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(ProcessStartTicks(child).has_value());
  EXPECT_FALSE(ProcessStartTicks(0).has_value());
}

TEST(ProcessWatchTest, WaitsForAnEarlierProcessUntilItEndsOrTheLimit) {
  // Our parent started before us and outlives this test.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForEarlierProcessEnd(getppid(), 200ms));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
}

TEST(ProcessWatchTest, AProcessStartedAfterTheCallerIsNotTheOneAwaited) {
  // Start times count in clock ticks; a fresh test process and its child
  // could otherwise share one.
  std::this_thread::sleep_for(50ms);
  const pid_t child = StartSleeper();
  ASSERT_GT(child, 0);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForEarlierProcessEnd(child, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(WaitForEarlierProcessEnd(child, 5s));
}

}  // namespace
