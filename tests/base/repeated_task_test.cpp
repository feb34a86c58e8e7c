/*
 * Runs PostRepeatedTask against a manual clock and compares the start times of the runs, in
 * milliseconds, with the expected ones. The tests cover the spacing between runs, the meaning of
 * the count, and how a repetition ends: its count is used up, its owner is gone, or its thread
 * takes no more posts. The use counts check that an ended repetition also frees its closure.
 */
#include "base/repeated_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/support_weak_callback.h"
#include "base/thread_registry.h"
#include "manual_loop.h"

namespace {

using nbase::TimeDelta;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The test thread as thread 0, with a manual clock and an owner for ticks.
class RepeatedTaskTest : public ::testing::Test {
 protected:
  // Registration needs a loop on the calling thread; m_ is a member and so already exists here.
  void SetUp() override { ASSERT_TRUE(nbase::RegisterThread(0)); }

  // Milliseconds since the start of the test.
  int64_t NowMs() const { return (m_.clock.Now() - nbase::TimeTicks()).ToMilliseconds(); }

  // Posts a repeated task that records when each run starts and then takes
  // workMs of (manual) time.
  bool PostRecorder(int64_t delayMs, int count, int64_t workMs = 0) {
    return nbase::PostRepeatedTask(0, owner_->ToWeakCallback([this, workMs] {
      runs_.push_back(NowMs());
      // Advances the clock but not the loop, so time passes inside the run without starting
      // another task.
      m_.clock.Advance(Ms(workMs));
    }),
                                   Ms(delayMs), count);
  }

  ManualLoop m_;
  // Optional so that a test can end the owner early. Declared after m_, so it is destroyed before
  // the loop.
  std::optional<nbase::SupportWeakCallback> owner_{std::in_place};
  std::vector<int64_t> runs_;
};

TEST_F(RepeatedTaskTest, FirstRunComesOneDelayAfterThePost) {
  ASSERT_TRUE(PostRecorder(500, -1));
  m_.loop.RunUntilIdle();
  m_.Advance(Ms(499));
  EXPECT_THAT(runs_, IsEmpty());
  m_.Advance(Ms(1));
  EXPECT_THAT(runs_, ElementsAre(500));
}

TEST_F(RepeatedTaskTest, NextRunComesOneDelayAfterTheEndOfTheRun) {
  ASSERT_TRUE(PostRecorder(100, -1, /*workMs=*/30));
  m_.Advance(Ms(100));  // runs at 100 and ends at 130
  // The run ended at 130, so the next is due at 230. This step stops at 229.
  m_.Advance(Ms(99));
  EXPECT_THAT(runs_, ElementsAre(100));
  m_.Advance(Ms(1));
  EXPECT_THAT(runs_, ElementsAre(100, 230));
}

TEST_F(RepeatedTaskTest, AJumpOverManyIntervalsRunsItOnce) {
  ASSERT_TRUE(PostRecorder(2, -1));
  // Eight hours hold 14,400,000 intervals of 2 ms, yet missed runs are not made up: the next one
  // is timed from the end of this single run.
  m_.Advance(TimeDelta::FromHours(8));
  EXPECT_EQ(runs_.size(), 1u);
  m_.Advance(Ms(2));
  EXPECT_EQ(runs_.size(), 2u);
}

TEST_F(RepeatedTaskTest, APositiveCountRunsThatManyTimes) {
  ASSERT_TRUE(PostRecorder(10, 3));
  // Ten steps reach 100 ms, time enough for ten runs, so it is the count that stops it after 30.
  for (int i = 0; i < 10; ++i) m_.Advance(Ms(10));
  EXPECT_THAT(runs_, ElementsAre(10, 20, 30));
}

TEST_F(RepeatedTaskTest, ACountOfZeroPostsNothing) {
  EXPECT_FALSE(PostRecorder(10, 0));
  m_.Advance(Ms(100));
  EXPECT_THAT(runs_, IsEmpty());
}

TEST_F(RepeatedTaskTest, EndsAndIsFreedOnceItsOwnerIsGone) {
  auto capture = std::make_shared<int>();
  ASSERT_TRUE(nbase::PostRepeatedTask(
      0, owner_->ToWeakCallback([this, capture] { runs_.push_back(NowMs()); }), Ms(10), -1));
  m_.Advance(Ms(10));
  m_.Advance(Ms(10));
  // The third run is already queued for 30 ms. It must come due without touching the owner and
  // must not post a successor.
  owner_.reset();
  m_.Advance(Ms(10));
  m_.Advance(Ms(10));
  EXPECT_THAT(runs_, ElementsAre(10, 20));
  EXPECT_EQ(capture.use_count(), 1);
}

TEST_F(RepeatedTaskTest, EndsWhenItsThreadTakesNoMorePosts) {
  auto capture = std::make_shared<int>();
  ASSERT_TRUE(nbase::PostRepeatedTask(0, owner_->ToWeakCallback([this, capture] {
    runs_.push_back(NowMs());
    // Gives up id 0 from inside the run, so the post of the next run finds no thread and the
    // repetition ends there.
    nbase::UnregisterThread();
  }),
                                      Ms(10), -1));
  m_.Advance(Ms(10));
  m_.Advance(Ms(10));
  EXPECT_THAT(runs_, ElementsAre(10));
  EXPECT_EQ(capture.use_count(), 1);
}

TEST_F(RepeatedTaskTest, FailsForAnUnknownThread) {
  EXPECT_FALSE(nbase::PostRepeatedTask(5, owner_->ToWeakCallback([] {}), Ms(10), -1));
}

}  // namespace
