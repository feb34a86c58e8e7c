/*
 * Exercises the process-wide table that maps small ids to threads with a message loop, and posting
 * through it. An id is bound to the calling thread and is released by unregistering or by the end
 * of its loop, so tests can reuse the same numbers one after another. Worker threads register in
 * their Init hook, and promises with a bounded wait tell the test when a worker has got somewhere.
 */
#include "base/thread_registry.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "base/message_loop.h"
#include "hook_thread.h"
#include "manual_loop.h"

namespace {

TEST(RegisterThread, TakesAnIdOnlyForAThreadWithALoop) {
  EXPECT_FALSE(nbase::RegisterThread(3));  // no loop on this thread yet
  ManualLoop m;
  EXPECT_FALSE(nbase::RegisterThread(-1));
  EXPECT_TRUE(nbase::RegisterThread(3));
  EXPECT_TRUE(nbase::RegisterThread(3));   // its own id again
  EXPECT_FALSE(nbase::RegisterThread(4));  // a thread holds one id
  EXPECT_EQ(nbase::CurrentThreadId(), 3);
  EXPECT_TRUE(nbase::UnregisterThread());
  // The second call fails because the thread no longer holds an id. After that it is free to take
  // a different one, as the last line shows.
  EXPECT_FALSE(nbase::UnregisterThread());
  EXPECT_EQ(nbase::CurrentThreadId(), nbase::kNoThreadId);
  EXPECT_TRUE(nbase::RegisterThread(4));
}

TEST(RegisterThread, FailsForAnIdAnotherLiveThreadHoldsUntilItIsReleased) {
  // The refusal expected below relies on Init having registered the id by the time Start returns.
  HookThread holder([] { nbase::RegisterThread(1); });
  ASSERT_TRUE(holder.Start());
  ManualLoop m;
  EXPECT_FALSE(nbase::RegisterThread(1));

  std::promise<void> released;
  std::future<void> done = released.get_future();
  // UnregisterThread acts on the thread that calls it, so the holder has to release its own id.
  // The promise is set afterwards, so the id is free once the wait succeeds.
  nbase::PostTaskToThread(1, [&released] {
    nbase::UnregisterThread();
    released.set_value();
  });
  ASSERT_TRUE(Arrives(done));
  EXPECT_TRUE(nbase::RegisterThread(1));
  // A thread holds one id at a time, so 1 must be given up before this thread can ask for 2.
  nbase::UnregisterThread();

  // A thread that ends without unregistering releases its id with its loop.
  HookThread leaver([] { nbase::RegisterThread(2); });
  ASSERT_TRUE(leaver.Start());
  EXPECT_FALSE(nbase::RegisterThread(2));
  leaver.Stop();
  EXPECT_TRUE(nbase::RegisterThread(2));
}

TEST(PostTaskToThread, RunsOnTheThreadThatHoldsTheId) {
  ManualLoop m;
  ASSERT_TRUE(nbase::RegisterThread(0));
  std::promise<std::thread::id> ranOn;
  std::future<std::thread::id> worker = ranOn.get_future();
  HookThread thread([] { nbase::RegisterThread(1); });
  ASSERT_TRUE(thread.Start());

  ASSERT_TRUE(nbase::PostTaskToThread(1, [&ranOn] {
    ranOn.set_value(std::this_thread::get_id());
    // Sent after the promise is set, so the worker's id is already stored when this ends the Run
    // on the test thread.
    nbase::PostTaskToThread(0, [] { nbase::MessageLoop::Current()->Quit(); });
  }));
  m.loop.Run();  // until the worker's reply quits it
  ASSERT_TRUE(Arrives(worker));
  EXPECT_NE(worker.get(), std::this_thread::get_id());
}

TEST(PostTaskToThread, FailsForAnIdNoLiveThreadHoldsAndFreesTheTask) {
  auto token = std::make_shared<int>();
  EXPECT_FALSE(nbase::PostTaskToThread(7, [token] {}));
  EXPECT_FALSE(nbase::PostDelayedTaskToThread(
      7, [token] {}, Ms(5)));
  // Both refused closures held a copy of the token; a count of 1 shows that neither was kept.
  EXPECT_EQ(token.use_count(), 1);

  {
    ManualLoop m;
    ASSERT_TRUE(nbase::RegisterThread(7));
    m.loop.Quit();  // a thread whose loop has ended takes nothing more
    EXPECT_FALSE(nbase::PostTaskToThread(7, [token] {}));
    EXPECT_EQ(token.use_count(), 1);
  }
  EXPECT_FALSE(nbase::PostTaskToThread(7, [token] {}));  // the loop released the id
}

// Posts to thread 7 when the last copy goes, as a dropped continuation may.
struct PostsWhenDestroyed {
  ~PostsWhenDestroyed() {
    *accepted = nbase::PostTaskToThread(7, [] {});
  }
  bool* accepted;
};

TEST(PostTaskToThread, FreesARefusedTaskOutsideTheRegistryLock) {
  // No thread holds 7 in this test, so the destructor's own post is refused and turns this to
  // false. If it stays true, the destructor never ran.
  bool accepted = true;
  // Destroying the closure posts again from inside the failing call. With the registry's lock
  // still held, that nested post would need the same lock.
  EXPECT_FALSE(
      nbase::PostTaskToThread(8, [capture = std::make_shared<PostsWhenDestroyed>(&accepted)] {}));
  EXPECT_FALSE(accepted);
}

TEST(PostTaskToThread, KeepsEachPostersOrderUnderConcurrentPosts) {
  // The 2000 posts may interleave in any way between posters; only the order 0 to 499 within each
  // poster is promised.
  constexpr int kPosters = 4;
  constexpr int kPostsEach = 500;
  std::vector<std::vector<int>> seen(kPosters);  // touched only on the worker
  HookThread worker([] { nbase::RegisterThread(1); });
  ASSERT_TRUE(worker.Start());

  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([&seen, poster] {
      for (int i = 0; i < kPostsEach; ++i) {
        nbase::PostTaskToThread(1, [&seen, poster, i] { seen[poster].push_back(i); });
      }
    });
  }
  // All posts have been made once the posters are joined, so the marker posted next is queued
  // behind every one of them and its arrival means the worker has run them all.
  for (std::thread& poster : posters) poster.join();
  std::promise<void> drained;
  std::future<void> done = drained.get_future();
  nbase::PostTaskToThread(1, [&drained] { drained.set_value(); });
  ASSERT_TRUE(Arrives(done));
  worker.Stop();

  for (int poster = 0; poster < kPosters; ++poster) {
    // Asserts the size first, so the indexing below stays in range.
    ASSERT_EQ(seen[poster].size(), static_cast<size_t>(kPostsEach));
    for (int i = 0; i < kPostsEach; ++i) ASSERT_EQ(seen[poster][i], i) << "poster " << poster;
  }
}

}  // namespace
