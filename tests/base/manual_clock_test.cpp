/*
 * Checks that a manual clock moves by exactly the step it is given, refuses to go back, reports
 * its steps to observers, and can replace the process-wide clock. The last test changes global
 * state through SetClock and puts the default back at its end, because other tests in the process
 * share it.
 */
#include "base/manual_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/message_loop.h"
#include "base/system_clock.h"
#include "manual_loop.h"

namespace {

using nbase::TimeDelta;

TEST(ManualClock, JumpsOverTheLauncherPeriodsExactly) {
  struct Case {
    const char* name;
    TimeDelta step;
    int64_t micros;
  };
  const std::vector<Case> cases = {
      {"8 h", TimeDelta::FromHours(8), 28'800'000'000},
      {"12 h", TimeDelta::FromHours(12), 43'200'000'000},
      {"31 min", TimeDelta::FromMinutes(31), 1'860'000'000},
      {"500 ms", TimeDelta::FromMilliseconds(500), 500'000},
      {"2 ms", TimeDelta::FromMicroseconds(2000), 2'000},
  };
  nbase::ManualClock clock;
  for (const Case& c : cases) {
    const nbase::TimeTicks before = clock.Now();
    clock.Advance(c.step);
    EXPECT_EQ((clock.Now() - before).ToMicroseconds(), c.micros) << c.name;
  }
}

TEST(ManualClock, NeverRunsBackwards) {
  nbase::ManualClock clock;
  clock.Advance(Ms(5));
  // A negative step changes nothing: after 5 ms and then -3 ms the clock still reads 5 ms, not 2.
  clock.Advance(Ms(-3));
  EXPECT_EQ(clock.Now().SinceOrigin(), Ms(5));
}

TEST(ManualClock, TellsObserversOfEveryStepUntilRemoved) {
  struct Counter : nbase::Clock::Observer {
    void OnClockAdvanced() override { ++calls; }
    int calls = 0;
  } counter;
  nbase::ManualClock clock;
  clock.AddObserver(&counter);
  clock.Advance(Ms(1));
  // A zero step is reported too, so the count is 2 before removal, and the third step adds
  // nothing.
  clock.Advance(Ms(0));
  clock.RemoveObserver(&counter);
  clock.Advance(Ms(1));
  EXPECT_EQ(counter.calls, 2);
}

TEST(CurrentClock, LoopsCreatedAfterSetClockUseIt) {
  nbase::ManualClock manual;
  nbase::Clock* previous = nbase::SetClock(&manual);
  EXPECT_EQ(previous, &nbase::SystemClock::Instance());
  {
    // Built without a clock argument, so it takes the installed one. The inner scope destroys it
    // before the manual clock is taken out.
    nbase::MessageLoop loop;
    bool ran = false;
    loop.PostDelayedTask([&] { ran = true; }, TimeDelta::FromHours(1));
    loop.RunUntilIdle();
    EXPECT_FALSE(ran);
    manual.Advance(TimeDelta::FromHours(1));
    loop.RunUntilIdle();
    EXPECT_TRUE(ran);
  }
  EXPECT_EQ(nbase::SetClock(nullptr), &manual);
  EXPECT_EQ(&nbase::GetClock(), &nbase::SystemClock::Instance());
}

}  // namespace
