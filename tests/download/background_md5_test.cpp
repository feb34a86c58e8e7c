// The helper thread's md5 must equal the md5 of the file on disk while the
// writer keeps appending to it, for any order of pieces, and a dropped job
// must never be answered.
#include "download/background_md5.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "core/scratch_folder.h"
#include "download/fake_content_server.h"

namespace dltest {
namespace {

std::vector<BackgroundMd5::JobPtr> WaitForFinished(BackgroundMd5& hasher, size_t count) {
  std::vector<BackgroundMd5::JobPtr> finished;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (finished.size() < count && std::chrono::steady_clock::now() < deadline) {
    for (BackgroundMd5::JobPtr& job : hasher.TakeFinished()) finished.push_back(std::move(job));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return finished;
}

// The writer reports its front after every piece, as the engine does, while
// the helper reads behind it; several files are in flight at once.
TEST(BackgroundMd5Test, MatchesTheFileForAnyOrderOfWritesWhileItArrives) {
  coretest::ScratchFolder folder;
  const std::string content = MakeContent(3000000, 41);
  struct Piece {
    int64_t offset, size;
  };
  // In small steps in order; the second half first; a middle piece last.
  std::vector<std::vector<Piece>> orders(3);
  for (int64_t at = 0; at < 3000000; at += 30000) orders[0].push_back({at, 30000});
  orders[1] = {{1500000, 1500000}, {0, 1500000}};
  orders[2] = {{0, 500000}, {2000000, 1000000}, {500000, 1500000}};

  BackgroundMd5 hasher;
  std::vector<BackgroundMd5::JobPtr> jobs;
  std::vector<int> fds;
  std::vector<std::vector<bool>> written(orders.size(), std::vector<bool>(3000000, false));
  for (size_t i = 0; i < orders.size(); ++i) {
    const std::string path = folder / ("f" + std::to_string(i));
    fds.push_back(open(path.c_str(), O_RDWR | O_CREAT, 0644));
    jobs.push_back(hasher.Start(path));
  }
  // The files' pieces interleaved, one piece of each in turn.
  for (size_t step = 0; step < orders[0].size(); ++step) {
    for (size_t i = 0; i < orders.size(); ++i) {
      if (step >= orders[i].size()) continue;
      const Piece& piece = orders[i][step];
      ASSERT_EQ(pwrite(fds[i], content.data() + piece.offset, static_cast<size_t>(piece.size),
                       piece.offset),
                piece.size);
      std::fill_n(written[i].begin() + piece.offset, piece.size, true);
      const auto hole = std::find(written[i].begin(), written[i].end(), false);
      hasher.Advance(jobs[i], hole - written[i].begin(), step % 2 == 0);
    }
  }
  for (size_t i = 0; i < orders.size(); ++i) {
    close(fds[i]);
    hasher.Finish(jobs[i], 3000000);
  }
  const auto finished = WaitForFinished(hasher, jobs.size());
  ASSERT_EQ(finished.size(), jobs.size());
  for (const BackgroundMd5::JobPtr& job : finished) {
    EXPECT_EQ(BackgroundMd5::Digest(*job), Md5Of(content));
  }
}

TEST(BackgroundMd5Test, HashesBytesBeyondThePlanAndAnswersEmptyForAMissingFile) {
  coretest::ScratchFolder folder;
  const std::string content = MakeContent(300000, 42);
  const std::string longer = folder / "longer";
  const int fd = open(longer.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(pwrite(fd, content.data(), content.size(), 0), 300000);
  close(fd);

  BackgroundMd5 hasher;
  const BackgroundMd5::JobPtr whole = hasher.Start(longer);
  hasher.Advance(whole, 1000, true);
  hasher.Finish(whole, 1000);
  const BackgroundMd5::JobPtr missing = hasher.Start(folder / "missing");
  hasher.Advance(missing, 10, true);  // a front the disk does not hold
  hasher.Finish(missing, 10);
  const auto finished = WaitForFinished(hasher, 2);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(BackgroundMd5::Digest(*whole), Md5Of(content));
  EXPECT_EQ(BackgroundMd5::Digest(*missing), "");
}

// Cancelling and stopping race the helper while it reads; a cancelled job
// stays unanswered, and the helper starts again after a stop.
TEST(BackgroundMd5Test, ACancelledJobIsNeverAnsweredAndAStoppedHelperStartsAgain) {
  coretest::ScratchFolder folder;
  const std::string content = MakeContent(4 << 20, 43);
  const std::string path = folder / "f";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
  close(fd);

  BackgroundMd5 hasher;
  for (int round = 0; round < 20; ++round) {
    const BackgroundMd5::JobPtr dropped = hasher.Start(path);
    const BackgroundMd5::JobPtr kept = hasher.Start(path);
    hasher.Advance(dropped, static_cast<int64_t>(content.size()), true);
    hasher.Finish(dropped, static_cast<int64_t>(content.size()));
    hasher.Finish(kept, static_cast<int64_t>(content.size()));
    if (round % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
    hasher.Cancel(dropped);
    if (round % 5 == 4) {
      hasher.Stop();
      EXPECT_TRUE(hasher.TakeFinished().empty());
      continue;
    }
    const auto finished = WaitForFinished(hasher, 1);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], kept);
    EXPECT_EQ(BackgroundMd5::Digest(*kept), Md5Of(content));
  }
}

}  // namespace
}  // namespace dltest
