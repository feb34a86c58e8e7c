#include "base/message_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "manual_loop.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MessageLoop, RunsTasksInPostOrder) {
  ManualLoop m;
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) m.loop.PostTask([&order, i] { order.push_back(i); });
  m.loop.RunUntilIdle();
  EXPECT_THAT(order, ElementsAre(0, 1, 2, 3, 4));
}

TEST(MessageLoop, RunsDelayedTasksByDueTimeAndTiesInPostOrder) {
  ManualLoop m;
  std::vector<std::string> order;
  struct Post {
    const char* name;
    int64_t delayMs;
  };
  // Posted out of due order on purpose. The delay of -50 counts as due now rather than earlier
  // than now, so "past" stays behind "now", which was posted first.
  for (const Post& post : {Post{"c", 300}, Post{"a", 100}, Post{"b1", 200}, Post{"now", 0},
                           Post{"b2", 200}, Post{"past", -50}}) {
    m.loop.PostDelayedTask([&order, name = post.name] { order.push_back(name); }, Ms(post.delayMs));
  }
  m.loop.RunUntilIdle();
  EXPECT_THAT(order, ElementsAre("now", "past"));
  // At 199 ms only "a" (100) has come due. One more millisecond reaches 200, where b1 and b2 tie
  // and keep their post order.
  m.Advance(Ms(199));
  EXPECT_THAT(order, ElementsAre("now", "past", "a"));
  m.Advance(Ms(1));
  EXPECT_THAT(order, ElementsAre("now", "past", "a", "b1", "b2"));
  m.Advance(Ms(5000));
  EXPECT_THAT(order, ElementsAre("now", "past", "a", "b1", "b2", "c"));
}

TEST(MessageLoop, AnOverdueTaskGoesBeforeOnePostedAfterItsDueTime) {
  ManualLoop m;
  std::vector<std::string> order;
  m.loop.PostDelayedTask([&] { order.push_back("delayed"); }, Ms(10));
  // Moves only the clock, without running the loop, so the 10 ms task is already overdue when the
  // second task is posted at 20 ms.
  m.clock.Advance(Ms(20));
  m.loop.PostTask([&] { order.push_back("posted later"); });
  m.loop.RunUntilIdle();
  EXPECT_THAT(order, ElementsAre("delayed", "posted later"));
}

TEST(MessageLoop, RunUntilIdleRunsWhatTasksPostButNotWhatIsNotDue) {
  ManualLoop m;
  std::vector<std::string> order;
  m.loop.PostTask([&] {
    order.push_back("first");
    m.loop.PostTask([&] { order.push_back("posted by first"); });
    // The clock does not move in this test, so this task stays queued even though it is just 1 ms
    // away.
    m.loop.PostDelayedTask([&] { order.push_back("delayed by first"); }, Ms(1));
  });
  m.loop.RunUntilIdle();
  EXPECT_THAT(order, ElementsAre("first", "posted by first"));
}

// The same task object goes back into the queue, one delay after the end
// of its run, as often as it asks; only a task of the loop may ask, and a
// loop that has quit drops it.
TEST(MessageLoop, ARunningTaskRepeatsItselfAfterItsDelay) {
  ManualLoop m;
  EXPECT_FALSE(m.loop.RepeatRunningTask(Ms(5)));
  auto capture = std::make_shared<int>();
  int runs = 0;
  m.loop.PostTask([&, capture] {
    ++runs;
    if (runs < 3) {
      EXPECT_TRUE(m.loop.RepeatRunningTask(Ms(10)));
    }
    // A task it steps inside its run asks nothing for it.
    m.loop.PostTask([] {});
    m.loop.RunUntilIdle();
  });
  m.loop.RunUntilIdle();
  EXPECT_EQ(runs, 1);
  m.Advance(Ms(9));
  EXPECT_EQ(runs, 1);
  m.Advance(Ms(1));
  EXPECT_EQ(runs, 2);
  m.Advance(Ms(10));
  EXPECT_EQ(runs, 3);
  m.Advance(Ms(100));
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(capture.use_count(), 1) << "not asked again, the task is freed";

  int afterQuit = 0;
  m.loop.PostTask([&] {
    ++afterQuit;
    m.loop.Quit();
    m.loop.RepeatRunningTask(Ms(0));
  });
  m.loop.RunUntilIdle();
  m.Advance(Ms(10));
  EXPECT_EQ(afterQuit, 1);
}

TEST(MessageLoop, AfterQuitNothingRunsAndPostsAreRefusedAndFreed) {
  ManualLoop m;
  auto queued = std::make_shared<int>();
  bool ranAfterQuit = false;
  m.loop.PostTask([&] { m.loop.Quit(); });
  // Queued before the quit takes effect, so it tests that Quit also stops tasks that were accepted
  // earlier.
  m.loop.PostTask([&ranAfterQuit, queued] { ranAfterQuit = true; });
  m.loop.RunUntilIdle();
  EXPECT_FALSE(ranAfterQuit);

  auto refused = std::make_shared<int>();
  EXPECT_FALSE(m.loop.PostTask([refused] {}));
  EXPECT_EQ(refused.use_count(), 1);
  m.loop.Run();  // returns at once
  EXPECT_EQ(queued.use_count(), 1);
}

TEST(MessageLoop, RefusesAnEmptyTask) {
  ManualLoop m;
  EXPECT_FALSE(m.loop.PostTask(nullptr));
  m.loop.RunUntilIdle();
}

TEST(MessageLoop, DestroyingTheLoopFreesTasksNotRun) {
  auto token = std::make_shared<int>();
  {
    ManualLoop m;
    m.loop.PostDelayedTask([token] {}, Ms(1));
    m.loop.PostTask([token] {});
  }
  EXPECT_EQ(token.use_count(), 1);
}

// Counts the wake-ups the loop asks for; never runs.
struct CountingPump : nbase::MessagePump {
  void Run(Delegate&) override {}
  void Quit() override {}
  void ScheduleWork() override { ++wakeUps; }
  int wakeUps = 0;
};

TEST(MessageLoop, AStepOfItsClockWakesItsPumpUntilTheLoopIsGone) {
  nbase::ManualClock clock;
  auto pump = std::make_unique<CountingPump>();
  // The pump is moved into the loop below, so the test keeps a reference and reads it only while
  // the loop exists.
  CountingPump& counter = *pump;
  auto loop = std::make_unique<nbase::MessageLoop>(std::move(pump), &clock);
  loop->PostDelayedTask([] {}, Ms(10));
  // Posting may ask for a wake-up itself, so the clock's own wake-up is measured against this
  // baseline.
  const int afterPost = counter.wakeUps;
  clock.Advance(Ms(10));
  EXPECT_EQ(counter.wakeUps, afterPost + 1);
  loop.reset();
  clock.Advance(Ms(10));  // must not reach the destroyed loop
}

// Posts to its loop when the last copy goes, as a dropped continuation may.
struct PostsWhenDestroyed {
  ~PostsWhenDestroyed() {
    *accepted = loop->PostTask([] {});
  }
  nbase::MessageLoop* loop;
  bool* accepted;
};

TEST(MessageLoop, DropsTasksOutsideItsLockSoTheirCapturesMayPost) {
  ManualLoop m;
  // Starts true, so a false at the end proves that the destructor ran and that its post was
  // refused.
  bool accepted = true;
  // The closure holds the sole reference, so dropping the task runs the destructor, which calls
  // back into the loop. Dropping it with the loop's lock held would make that post take the same
  // lock again.
  m.loop.PostTask([capture = std::make_shared<PostsWhenDestroyed>(&m.loop, &accepted)] {});
  m.loop.Quit();
  m.loop.Run();  // drops the queued task, whose capture posts while being destroyed
  EXPECT_FALSE(accepted);
}

}  // namespace
