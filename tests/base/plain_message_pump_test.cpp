#include "base/plain_message_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using NextWork = nbase::MessagePump::NextWork;

// Answers the first DoWork with `first`, after running `during` as a post
// racing in would; quits the pump on the second call. A pump that sleeps
// through what the first call left it hangs here.
struct ScriptedLoop : nbase::MessagePump::Delegate {
  ScriptedLoop(nbase::PlainMessagePump& p, NextWork answer, std::function<void()> racing)
      : pump(p), first(answer), during(std::move(racing)) {}

  NextWork DoWork() override {
    if (++calls == 1) {
      if (during) during();
      return first;
    }
    pump.Quit();
    return {};
  }

  nbase::PlainMessagePump& pump;
  NextWork first;
  std::function<void()> during;
  int calls = 0;
};

TEST(PlainMessagePump, NeverSleepsThroughWorkItWasToldOf) {
  struct Case {
    const char* name;
    NextWork first;
    bool scheduleDuringDoWork;
  };
  const Case cases[] = {
      {"a task ran", {true, std::nullopt}, false},
      {"work scheduled between DoWork and the wait", {false, std::nullopt}, true},
      {"the due time has passed", {false, std::chrono::steady_clock::now()}, false},
  };
  for (const Case& c : cases) {
    nbase::PlainMessagePump pump;
    ScriptedLoop loop(
        pump, c.first,
        c.scheduleDuringDoWork ? [&pump] { pump.ScheduleWork(); } : std::function<void()>());
    pump.Run(loop);
    EXPECT_EQ(loop.calls, 2) << c.name;
  }
}

TEST(PlainMessagePump, AQuitBeforeRunEndsItAtOnce) {
  nbase::PlainMessagePump pump;
  ScriptedLoop loop(pump, {}, nullptr);
  pump.Quit();
  pump.Run(loop);
  EXPECT_EQ(loop.calls, 0);
}

}  // namespace
