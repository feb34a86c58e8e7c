// The two appliers on the same patches: bsdiff's and hand-made ones must
// rebuild the same new file in both, and every failure must give the same
// verdict (the streaming applier with its result and detail).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "update/patch_fixture.h"

namespace {

using patchtest::Bytes;
using patchtest::Noise;
using patchtest::QuickRetries;
using patchtest::Text;

// umask() hands back the old mask only while setting a new one, so this sets 0 and at once puts
// the old value back. Between the two calls the whole process runs with mask 0, so no other thread
// may create files meanwhile.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Each test gets a fresh fixture and so its own scratch folder; file names such as "old" can
// repeat between tests.
class PatchApplyTest : public ::testing::Test {
 protected:
  patchtest::PatchFolder folder_;
};

// Both results start at 1 in Outcome, so an applier that never ran fails here too. The contents
// are compared inside EXPECT_TRUE because EXPECT_EQ would print the byte vectors on a mismatch.
void ExpectRebuilt(const patchtest::Outcome& outcome, const Bytes& expected,
                   const std::string& name) {
  EXPECT_EQ(outcome.memoryResult, 0) << name;
  EXPECT_EQ(outcome.streamingResult, 0) << name;
  EXPECT_EQ(outcome.detail, 0u) << name;
  EXPECT_TRUE(outcome.memoryOutput == expected) << name;
  EXPECT_TRUE(outcome.streamingOutput == expected) << name;
}

TEST_F(PatchApplyTest, BsdiffPatchesRebuildTheNewFile) {
  const Bytes base = Noise(300000, 3);
  Bytes edited = base;
  // XOR with a nonzero value changes the byte whatever it was, so there are exactly 50 edits, at
  // 997, 7004, 13011 and so on.
  for (size_t at = 997; at < edited.size(); at += 6007) edited[at] ^= 0x5a;
  Bytes moved = base;
  // The cut takes out 4000 bytes and the insertion below adds 3000, so the new file has 299000.
  // What follows the cut sits 4000 lower than in the old file, and after the insertion only 1000
  // lower.
  moved.erase(moved.begin() + 1000, moved.begin() + 5000);
  const Bytes inserted = Noise(3000, 4);
  moved.insert(moved.begin() + 150000, inserted.begin(), inserted.end());
  Bytes repeated;
  // 20000 new bytes come from an old file of 4000.
  for (int i = 0; i < 5; ++i) repeated.insert(repeated.end(), base.begin(), base.begin() + 4000);
  // (bsdiff cannot map an empty file; new size 0 is a hand-made case.)
  const struct {
    const char* name;
    Bytes oldBytes;
    Bytes newBytes;
  } kPairs[] = {
      {"scattered edits", base, edited},
      {"cut and insertion", base, moved},
      {"new file a few bytes", base, Noise(7, 5)},
      {"new file built of old repeats", Bytes(base.begin(), base.begin() + 4000), repeated},
      {"same file", base, base},
  };
  for (const auto& pair : kPairs) {
    const std::string patch = folder_.FromBsdiff(pair.oldBytes, pair.newBytes);
    ExpectRebuilt(folder_.ApplyBoth(pair.oldBytes, patch), pair.newBytes, pair.name);
    // Pieces far smaller than the segments: the old position must follow.
    uint32_t detail = 0;
    // This run relies on the "old" file that ApplyBoth has just written. The odd piece size 4093
    // keeps piece ends away from round segment lengths.
    EXPECT_EQ(ApplyPatchStreaming(folder_ / "old", folder_ / "small.new", patch, detail,
                                  QuickRetries(4093)),
              0)
        << pair.name;
    EXPECT_TRUE(patchtest::ReadBytes(folder_ / "small.new") == pair.newBytes) << pair.name;
  }
}

TEST_F(PatchApplyTest, HandMadeTriplesRebuildTheSameBytes) {
  const Bytes old = {10, 20, 30};
  const Bytes four = {1, 2, 3, 4};
  // The five diff bytes meet an old file of three: 10+1, 20+2 and 30+3 are sums, while 4 and 5
  // have no old byte to add and go out unchanged.
  const std::string pastTheEnd = "triple 5 0 0\ndiff 0102030405\n";
  // An old position outside the file adds nothing but still advances. For "old position before the
  // start", x = 1 and z = -3 lead to position -2, so two bytes stay 0x10 and the next two add old
  // bytes 1 and 2. For "negative z" the position goes 0, 2, then back to 0, so the second triple
  // adds 1 and 2 again.
  const struct {
    const char* name;
    Bytes oldBytes;
    // The description that make_patch turns into a container. A diff-length of 1 declares only 01
    // as diff, so the extra block begins at 02: the diff read still takes 01 02 03, and the extra
    // byte is then 02 instead of 09.
    std::string text;
    Bytes expected;
  } kCases[] = {
      {"new size 0", old, "", {}},
      {"diff running past the old end", old, pastTheEnd, {11, 22, 33, 4, 5}},
      {"diff starting past the old end",
       old,
       "triple 1 0 4\ndiff 01\ntriple 2 0 0\ndiff 0506\n",
       {11, 5, 6}},
      {"negative z",
       four,
       "triple 2 1 -2\ndiff 0000\nextra ff\ntriple 2 0 0\ndiff 1010\n",
       {1, 2, 0xff, 0x11, 0x12}},
      {"old position before the start",
       four,
       "triple 1 0 -3\ndiff 00\ntriple 4 0 0\ndiff 10101010\n",
       {1, 0x10, 0x10, 0x11, 0x12}},
      {"header numbers with bytes 4 to 6 set",
       old,
       "high-bytes 7f\n" + pastTheEnd,
       {11, 22, 33, 4, 5}},
      {"diff read running into the extra block",
       old,
       "diff-length 1\ntriple 3 1 0\ndiff 010203\nextra 09\n",
       {11, 22, 33, 2}},
      {"bytes after the last triple", old, "triple 2 0 0\ndiff 0000\ncontrol 0102\n", {10, 20}},
      {"sums that wrap modulo 256", {0xff, 0x80}, "triple 2 0 0\ndiff 0280\n", {1, 0}},
  };
  for (const auto& c : kCases) {
    const std::string patch = folder_.HandMade(c.text);
    ExpectRebuilt(folder_.ApplyBoth(c.oldBytes, patch), c.expected, c.name);
    uint32_t detail = 0;
    // With two-byte pieces a diff of five goes out as 2, 2 and 1, so the edges of the old file are
    // also met in the middle of a segment.
    EXPECT_EQ(
        ApplyPatchStreaming(folder_ / "old", folder_ / "small.new", patch, detail, QuickRetries(2)),
        0)
        << c.name;
    EXPECT_TRUE(patchtest::ReadBytes(folder_ / "small.new") == c.expected) << c.name;
  }
}

TEST_F(PatchApplyTest, InflateRetryServesAPatchWhoseRawSizeIsTooSmall) {
  // 2061 bytes inflated; the raw size 1060 needs the second attempt, and
  // the padding it cuts off is never read.
  const std::string text = "triple 5 0 0\ndiff 0102030405\nextra 2000x00\nraw-size 1060\n";
  ExpectRebuilt(folder_.ApplyBoth({10, 20, 30}, folder_.HandMade(text)), {11, 22, 33, 4, 5},
                "retry");
}

TEST_F(PatchApplyTest, CorruptPatchesFailInBoth) {
  const struct {
    const char* name;
    std::string text;
    // The streaming applier's result; the in-memory one answers -1 to every row. At -12 the detail
    // is the core's own negative code, cast to unsigned. In "y past the new size", x = 1 leaves
    // room for one byte of the two, so y = 2 is refused with -4.
    int result;
    uint32_t detail;
  } kCases[] = {
      {"first buffer needs 33 bits", "raw-size 0xffffffff\n", -1, 8},
      {"shorter than 32 bytes", "raw-size 20\n", -2, 10002},
      {"wrong magic", "magic BSDIFF40\n", -2, 10002},
      {"negative control length", "control-length -1\n", -2, 10002},
      {"negative diff length", "diff-length -1\n", -2, 10002},
      {"negative new size", "new-size -1\n", -2, 10002},
      {"diff block past the end", "control-length 100\n", -8, 0},
      {"extra block past the end", "diff-length 100\n", -9, 0},
      {"control ends inside a triple", "new-size 10\ntriple 2 0 0\ndiff 0102\n", -12,
       static_cast<uint32_t>(-1)},
      {"negative x", "new-size 1\ntriple -1 0 0\n", -12, static_cast<uint32_t>(-2)},
      {"negative y", "new-size 1\ntriple 0 -1 0\n", -12, static_cast<uint32_t>(-2)},
      {"x past the new size", "new-size 1\ntriple 2 0 0\ndiff 0102\n", -12,
       static_cast<uint32_t>(-2)},
      {"diff past the patch end", "triple 4 0 0\ndiff 01\n", -12, static_cast<uint32_t>(-3)},
      {"y past the new size", "new-size 2\ntriple 1 2 0\ndiff 01\nextra 0203\n", -12,
       static_cast<uint32_t>(-4)},
      {"extra past the patch end", "triple 0 4 0\nextra 01\n", -12, static_cast<uint32_t>(-5)},
  };
  for (const auto& c : kCases) {
    const auto outcome = folder_.ApplyBoth({10, 20, 30}, folder_.HandMade(c.text));
    EXPECT_EQ(outcome.memoryResult, -1) << c.name;
    EXPECT_EQ(outcome.streamingResult, c.result) << c.name;
    EXPECT_EQ(outcome.detail, c.detail) << c.name;
  }
}

// The in-memory applier holds the patch whole, so the size the map gives
// the new file bounds what the patch may claim.
TEST_F(PatchApplyTest, TheTargetsSizeBoundsWhatTheInMemoryPatchMayClaim) {
  patchtest::WriteBytes(folder_ / "old", {1});
  const std::string lean = folder_.HandMade("triple 1 0 0\ndiff 01\n", "lean.patch");
  // Eleven triples, the header and one diff byte come to 32 + 264 + 1 = 297 bytes for a new file
  // of one byte.
  std::string padded;  // empty triples: far more patch than one byte needs
  for (int i = 0; i < 10; ++i) padded += "triple 0 0 0\n";
  padded = folder_.HandMade("new-size 1\n" + padded + "triple 1 0 0\ndiff 01\n", "padded.patch");
  const std::string out = folder_ / "m.new";
  EXPECT_EQ(ApplyPatchInMemory(folder_ / "old", out, lean, 1), 0);
  EXPECT_EQ(patchtest::ReadBytes(out), (patchtest::Bytes{2}));
  EXPECT_EQ(ApplyPatchInMemory(folder_ / "old", out, lean, 2), -1);  // another new size
  // Without a target size the padded patch is accepted, which shows that the refusal on the next
  // line comes from the bound and not from the empty triples.
  EXPECT_EQ(ApplyPatchInMemory(folder_ / "old", out, padded), 0);
  EXPECT_EQ(ApplyPatchInMemory(folder_ / "old", out, padded, 1), -1);
}

TEST_F(PatchApplyTest, FilesThatCannotBeOpened) {
  const std::string patch = folder_.HandMade("triple 1 0 0\ndiff 01\n");
  patchtest::WriteBytes(folder_ / "old", {1});
  std::filesystem::create_directory(folder_ / "folder");
  // Each row spoils one path and leaves the other two usable, so the result names the file: -1 the
  // patch, -3 the old file, -4 the new one.
  const struct {
    const char* name;
    std::string oldPath;
    std::string newPath;
    std::string patchPath;
    int result;
    uint32_t detail;
  } kCases[] = {
      {"patch missing", folder_ / "old", folder_ / "new", folder_ / "none.patch", -1, 2},
      {"patch is a folder", folder_ / "old", folder_ / "new", folder_ / "folder", -1, 5},
      {"old file missing", folder_ / "none", folder_ / "new", patch, -3, 2},
      {"old file is a folder", folder_ / "folder", folder_ / "new", patch, -3, 5},
      {"new file in a missing folder", folder_ / "old", folder_ / "none/new", patch, -4, 2},
      {"new file is a folder", folder_ / "old", folder_ / "folder", patch, -4, 5},
  };
  for (const auto& c : kCases) {
    // Starts at a value no row expects, so a detail that was never written is noticed.
    uint32_t detail = 99;
    EXPECT_EQ(ApplyPatchStreaming(c.oldPath, c.newPath, c.patchPath, detail, QuickRetries()),
              c.result)
        << c.name;
    EXPECT_EQ(detail, c.detail) << c.name;
    EXPECT_EQ(ApplyPatchInMemory(c.oldPath, c.newPath, c.patchPath), -1) << c.name;
  }
}

TEST_F(PatchApplyTest, RunningProgramAsTheNewFileIsInUse) {
  // A private copy of sleep, because Linux refuses to open a running executable for writing.
  const std::string program = folder_ / "game";
  std::filesystem::copy_file("/bin/sleep", program);
  testsupport::ChildProcess game({program, "30"}, folder_.path());
  // Until the child has executed the copy, its exe link names another program and the file is not
  // yet busy. A link that cannot be read gives an empty path, which simply means another try.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        std::error_code ignored;
        return std::filesystem::read_symlink("/proc/" + std::to_string(game.pid()) + "/exe",
                                             ignored) == program;
      },
      std::chrono::seconds(5)));
  const std::string patch = folder_.HandMade("triple 1 0 0\ndiff 01\n");
  patchtest::WriteBytes(folder_ / "old", {1});

  uint32_t detail = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ApplyPatchStreaming(folder_ / "old", program, patch, detail, QuickRetries()), -4);
  // Three tries, with a pause before each of the two retries.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * QuickRetries().retryPause);
  EXPECT_EQ(detail, 32u);
  EXPECT_EQ(ApplyPatchInMemory(folder_ / "old", program, patch), -1);
}

TEST_F(PatchApplyTest, NewFileTakesTheOldFilesPermissions) {
  const std::string patch = folder_.HandMade("triple 1 0 0\ndiff 01\n");
  patchtest::WriteBytes(folder_ / "old", {1});
  // chmod ignores the umask, so the old file has exactly 0750.
  chmod((folder_ / "old").c_str(), 0750);
  uint32_t detail = 0;
  ASSERT_EQ(ApplyPatchStreaming(folder_ / "old", folder_ / "s.new", patch, detail), 0);
  ASSERT_EQ(ApplyPatchInMemory(folder_ / "old", folder_ / "m.new", patch), 0);
  for (const char* name : {"s.new", "m.new"}) {
    struct stat info {};
    ASSERT_EQ(stat((folder_ / name).c_str(), &info), 0);
    // The umask still applies to the new file: under 022 the mode stays 0750, under 077 it becomes
    // 0700.
    EXPECT_EQ(info.st_mode & 0777, 0750u & ~CurrentUmask()) << name;
  }
}

}  // namespace
