// The engine's small pure pieces: address joining, the chunk plan, the
// retry rule and the target-path check.
#include <gtest/gtest.h>

#include "download/chunk_plan.h"
#include "download/join_url.h"
#include "download/retry_rule.h"
#include "download/target_path.h"

namespace {

// Runs tables of literal cases through the engine's helpers and compares each result with an
// expected value, with no server or file involved. The last two join rows fix the less obvious
// rules: a leading slash in the second part is kept, giving a double slash, and an empty second
// part still puts a slash after the first.
TEST(JoinUrlTest, JoinsWithExactlyOneSlashAndTrimsNothing) {
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
  } cases[] = {
      {"", "a/b.txt", "a/b.txt"},
      {"http://h/base/", "a/b.txt", "http://h/base/a/b.txt"},
      {"http://h/base", "a/b.txt", "http://h/base/a/b.txt"},
      {"http://h/base/", "/a", "http://h/base//a"},
      {"patchs/x.patch", "", "patchs/x.patch/"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinUrl(c.first, c.second), c.joined) << c.first;
}

TEST(ChunkPlanTest, CutsFilesIntoChunksOfAtMost32MiB) {
  constexpr int32_t M = kChunkSize;
  struct Case {
    int32_t size;
    std::vector<ChunkInfo> chunks;
  } cases[] = {
      {0, {}},
      {1, {{0, 0, 0}}},
      {M - 1, {{0, 0, M - 2}}},
      {M, {{0, 0, M - 1}}},
      {M + 1, {{0, 0, M - 1}, {1, M, M}}},
      {2 * M, {{0, 0, M - 1}, {1, M, 2 * M - 1}}},
      {2 * M + 1, {{0, 0, M - 1}, {1, M, 2 * M - 1}, {2, 2 * M, 2 * M}}},
  };
  // Chunk ends are inclusive, so size M + 1 leaves a second chunk {1, M, M} of one byte, and
  // MissingBytes must add up to the size again.
  for (const Case& c : cases) {
    EXPECT_EQ(PlanChunks(c.size), c.chunks) << c.size;
    EXPECT_EQ(MissingBytes(c.chunks), c.size) << c.size;
  }
  // The largest size of the data model: the last chunk must not overflow.
  const std::vector<ChunkInfo> largest = PlanChunks(INT32_MAX);
  // 2147483647 is 64 times 33554432 less 1, so the last chunk is one byte short of full.
  ASSERT_EQ(largest.size(), 64u);
  EXPECT_EQ(largest.back().end, INT32_MAX - 1);
  EXPECT_EQ(MissingBytes(largest), INT32_MAX);
}

TEST(RetryRuleTest, GivesEachAddressItsTriesThenMovesOn) {
  RetryPosition position;
  // The first try happens before the first call, so {0, 0} is not in the list.
  std::vector<std::pair<int, int>> seen;
  while (AdvanceRetry(position, 3, 2)) seen.emplace_back(position.retry, position.hostIndex);
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  EXPECT_EQ(seen, expected);  // 6 tries in all: the first plus these five
  // When the tries run out, the index is one past the last of the two addresses.
  EXPECT_EQ(position.hostIndex, 2);
}

TEST(TargetPathTest, RefusesPathsThatLeaveTheirFolder) {
  for (const char* good : {"a.txt", "files/a/b.bin", "/abs/game/x.pak", "./update/x"}) {
    EXPECT_TRUE(IsSafeTargetPath(good)) << good;
  }
  // A single leading "/" or "./" passes, but nothing may be empty after it.
  for (const char* bad :
       {"", "/", "./", "a/../b", "../b", "a//b", "a/", "././x", "a/./b", "/../etc/x", "a\nb"}) {
    EXPECT_FALSE(IsSafeTargetPath(bad)) << bad;
  }
}

}  // namespace
