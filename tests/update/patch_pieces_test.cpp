// The streaming core's pieces: segments longer than a piece go out piece
// by piece with the old position following, and a set abort flag ends the
// patch after the piece (or triple) in which it was seen. Small pieces
// stand in for the 50 MiB ones; one case runs at full size.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "update/patch/in_memory_patcher.h"
#include "update/patch/patch_abort_flag.h"
#include "update/patch_fixture.h"

namespace {

using patchtest::Bytes;
using patchtest::Noise;
using patchtest::PatchBody;

class PatchPiecesTest : public ::testing::Test {
 protected:
  void TearDown() override { PatchAbortFlag = false; }

  int Open(const std::string& name, const Bytes& bytes) {
    patchtest::WriteBytes(folder_ / name, bytes);
    return open((folder_ / name).c_str(), O_RDWR);
  }

  patchtest::PatchFolder folder_;
};

TEST_F(PatchPiecesTest, SegmentsGoOutPieceByPieceAndStopAfterAnAbort) {
  const Bytes old = Noise(40, 7);
  const struct {
    const char* name;
    int64_t x;
    int64_t y;
    bool abort;
    int result;
    int detail;
    off_t written;
  } kCases[] = {
      {"two full pieces and a rest", 25, 12, false, 0, 0, 37},
      {"exactly two pieces", 20, 0, false, 0, 0, 20},
      {"abort during the first diff piece", 25, 12, true, -12, -3, 10},
      {"abort during the first extra piece", 5, 25, true, -12, -5, 15},
      {"abort with no full piece", 5, 5, true, -12, -6, 10},
  };
  for (const auto& c : kCases) {
    PatchAbortFlag = c.abort;
    // z = -3 moves the old position back before a second triple.
    const Bytes diff = Noise(static_cast<size_t>(2 * c.x), 8);
    const Bytes extra = Noise(static_cast<size_t>(2 * c.y), 9);
    const Bytes body = PatchBody({c.x, c.y, -3, c.x, c.y, 0}, diff, extra);
    const int64_t newSize = 2 * (c.x + c.y);
    const int oldFd = Open("old", old);
    const int newFd = Open("new", {});
    int detail = 0;
    EXPECT_EQ(ApplyPatchStreamingCore(oldFd, static_cast<int64_t>(old.size()), newFd, newSize,
                                      body.data(), body.size(), detail, 10),
              c.result)
        << c.name;
    EXPECT_EQ(detail, c.detail) << c.name;
    close(oldFd);
    close(newFd);
    const Bytes written = patchtest::ReadBytes(folder_ / "new");
    if (c.abort) {
      EXPECT_EQ(static_cast<off_t>(written.size()), c.written) << c.name;
      continue;
    }
    Bytes expected(static_cast<size_t>(newSize));
    ASSERT_EQ(ApplyPatchInMemoryCore(old.data(), old.size(), expected.data(), expected.size(),
                                     body.data(), body.size()),
              0);
    EXPECT_TRUE(written == expected) << c.name;
  }
}

// A patch of one triple whose diff block is made up on the fly: the header
// and control from a small body, then as many 1s as asked for, so a huge
// segment costs no memory beyond the applier's own buffers.
class MadeUpPatch : public PatchSource {
 public:
  explicit MadeUpPatch(int64_t segment) : head_(PatchBody({segment, 0, 0}, {}, {})) {
    for (int i = 0; i < 4; ++i) head_[16 + i] = static_cast<uint8_t>(segment >> (8 * i));
    length_ = head_.size() + static_cast<uint64_t>(segment);
  }
  uint64_t length() const override { return length_; }
  std::unique_ptr<PatchReader> ReaderAt(uint64_t offset) override {
    return std::make_unique<Reader>(head_, offset);
  }

 private:
  class Reader : public PatchReader {
   public:
    Reader(const Bytes& head, uint64_t offset) : head_(head), offset_(offset) {}
    bool Read(uint8_t* dest, size_t count) override {
      for (; count > 0 && offset_ < head_.size(); --count) *dest++ = head_[offset_++];
      std::memset(dest, 1, count);
      offset_ += count;
      return true;
    }

   private:
    const Bytes& head_;
    uint64_t offset_;
  };

  Bytes head_;
  uint64_t length_ = 0;
};

TEST_F(PatchPiecesTest, FullSizeSegmentAbortedAfterItsFirstPiece) {
  // 120 MiB would go out as 50, 50 and 20 MiB; the abort ends it after the
  // first piece. The old file is sparse.
  constexpr int64_t kSegment = 120 * 1024 * 1024;
  const int oldFd = Open("old", {});
  ASSERT_EQ(ftruncate(oldFd, kSegment), 0);
  const int newFd = Open("new", {});
  MadeUpPatch patch(kSegment);
  PatchAbortFlag = true;
  int detail = 0;
  EXPECT_EQ(ApplyPatchStreamingCore(oldFd, kSegment, newFd, kSegment, patch, detail), -12);
  EXPECT_EQ(detail, -3);
  struct stat info {};
  ASSERT_EQ(fstat(newFd, &info), 0);
  EXPECT_EQ(info.st_size, static_cast<off_t>(kPatchPieceSize));
  uint8_t last = 0;
  EXPECT_EQ(pread(newFd, &last, 1, kPatchPieceSize - 1), 1);
  EXPECT_EQ(last, 1);
  close(oldFd);
  close(newFd);
}

TEST_F(PatchPiecesTest, CoresCheckTheirOwnHeader) {
  const int oldFd = Open("old", {1});
  const int newFd = Open("new", {});
  int detail = 0;
  Bytes body = PatchBody({1, 0, 0}, {1}, {});
  body[0] = 'X';
  EXPECT_EQ(ApplyPatchStreamingCore(oldFd, 1, newFd, 1, body.data(), body.size(), detail), -6);
  EXPECT_EQ(ApplyPatchStreamingCore(oldFd, 1, newFd, 1, body.data(), 31, detail), -6);
  body[0] = 'B';
  // The in-memory core holds the caller to the header's new size.
  uint8_t out[2] = {};
  EXPECT_EQ(ApplyPatchInMemoryCore(nullptr, 0, out, 2, body.data(), body.size()), -1);
  close(oldFd);
  close(newFd);
}

// Runs the core with pieces of kPiece under an address-space limit that
// leaves room bytes above what the process already maps; exits 0 when the
// core gives expected.
constexpr size_t kPiece = size_t{512} << 20;

[[noreturn]] void ApplyWithRoom(int oldFd, int newFd, const Bytes& body, size_t room,
                                int expected) {
  long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(2);
  std::fclose(statm);
  const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(getpagesize()) + room;
  const rlimit limit{cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
  int detail = 0;
  const int rc =
      ApplyPatchStreamingCore(oldFd, 1, newFd, 1, body.data(), body.size(), detail, kPiece);
  _exit(rc == expected ? 0 : 4);
}

TEST_F(PatchPiecesTest, BuffersThatCannotBeHadHaveTheirOwnResults) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators abort instead of failing an allocation";
#endif
  const Bytes body = PatchBody({1, 0, 0}, {1}, {});
  const int oldFd = Open("old", {1});
  const int newFd = Open("new", {});
  EXPECT_EXIT(ApplyWithRoom(oldFd, newFd, body, kPiece / 2, -10), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ApplyWithRoom(oldFd, newFd, body, kPiece + kPiece / 2, -11),
              ::testing::ExitedWithCode(0), "");
  close(oldFd);
  close(newFd);
}

}  // namespace
