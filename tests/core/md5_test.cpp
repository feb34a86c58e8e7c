/*
 * Checks the MD5 code against published digests and against the md5sum program, for text in
 * memory, text fed in pieces and whole files. The file functions also hand back the file's size,
 * and CheckFileMd5 adds a comparison with an expected digest.
 */
#include "core/files/md5.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "scratch_folder.h"

namespace {

// The digest md5sum prints for the file, or empty when it cannot run.
std::string Md5sumOf(const std::string& path) {
  const std::string command = "md5sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  // md5sum prints the 32 hex digits first, so reading stops there; fewer bytes mean it failed.
  char digest[33] = {};
  const size_t got = fread(digest, 1, 32, pipe);
  pclose(pipe);
  return got == 32 ? std::string(digest, 32) : std::string();
}

TEST(Md5Hex, Rfc1321Vectors) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text.data(), c.text.size()), c.digest);

  // Fed in uneven pieces, the context gives the one-shot digest.
  const std::string& text = cases[3].text;
  // The pieces bring the count to 1, 1, 63 and 80: the third stops one byte short of a 64-byte
  // block, and the last completes it and leaves 16 over.
  Md5Context context;
  context.Update(text.data(), 1);
  context.Update(text.data() + 1, 0);
  context.Update(text.data() + 1, 62);
  context.Update(text.data() + 63, text.size() - 63);
  EXPECT_EQ(context.FinishHex(), cases[3].digest);
}

TEST(FileMd5Hex, MatchesMd5sum) {
  coretest::ScratchFolder scratch;
  // 5 MiB and a few bytes of noise: several full reads and a partial one.
  std::string noise(5 * 1024 * 1024 + 3, '\0');
  // The fixed seed gives the same bytes on each run.
  std::mt19937 random(7);
  for (char& byte : noise) byte = static_cast<char>(random());
  const struct {
    const char* name;
    std::string content;
  } cases[] = {{"empty", ""}, {"one", "a"}, {"large", noise}};
  for (const auto& c : cases) {
    const std::string path = scratch / c.name;
    std::ofstream(path, std::ios::binary) << c.content;
    const std::string expected = Md5sumOf(path);
    ASSERT_EQ(expected.size(), 32u) << "md5sum did not run";
    std::string md5;
    // Starts at -1 so that the empty file's 0 has to be written by the call.
    int64_t size = -1;
    EXPECT_TRUE(FileMd5Hex(path, md5, size)) << c.name;
    EXPECT_EQ(md5, expected) << c.name;
    EXPECT_EQ(size, static_cast<int64_t>(c.content.size())) << c.name;
  }
}

TEST(CheckFileMd5, ComparesExactlyAndResetsOutputsOnFailure) {
  coretest::ScratchFolder scratch;
  const std::string path = scratch / "a.txt";
  std::ofstream(path) << "a";
  std::string md5;
  int64_t size = 0;
  EXPECT_TRUE(CheckFileMd5(path, "0cc175b9c0f1b6a831c399e269772661", md5, size));
  EXPECT_EQ(size, 1);
  // The same digest in capitals: the comparison minds case.
  EXPECT_FALSE(CheckFileMd5(path, "0CC175B9C0F1B6A831C399E269772661", md5, size));
  EXPECT_EQ(md5, "0cc175b9c0f1b6a831c399e269772661");  // the actual digest is still given

  const struct {
    std::string path;
  } failures[] = {{scratch / "missing"}, {scratch.path()}};  // a folder opens but fails to read
  for (const auto& c : failures) {
    // Values the call must overwrite. The expected digest is empty like the one a failure leaves,
    // yet the result must still be false.
    md5 = "stale";
    size = 9;
    EXPECT_FALSE(CheckFileMd5(c.path, "", md5, size)) << c.path;
    EXPECT_EQ(md5, "") << c.path;
    EXPECT_EQ(size, 0) << c.path;
  }
}

}  // namespace
