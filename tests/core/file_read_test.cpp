#include "core/files/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace {

const std::string kBytes("line\r\nnul\0end", 13);

class FileRead : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(file_, std::ios::binary) << kBytes; }

  coretest::ScratchFolder scratch_;
  std::string file_ = scratch_ / "data.bin";
};

TEST_F(FileRead, TextFileKeepsEveryByteAndFailuresLeaveTheOutput) {
  std::string out = "old";
  EXPECT_TRUE(ReadTextFile(file_, out));
  EXPECT_EQ(out, kBytes);

  out = "old";
  EXPECT_FALSE(ReadTextFile(scratch_ / "missing", out));
  EXPECT_FALSE(ReadTextFile(scratch_.path(), out));  // a folder opens but does not read
  EXPECT_EQ(out, "old");
}

TEST_F(FileRead, StreamReadsFromTheCurrentPositionOfAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abcdef", 6), 6);
  close(fds[1]);
  char skipped[2];
  ASSERT_EQ(read(fds[0], skipped, 2), 2);
  std::string out;
  EXPECT_TRUE(ReadStreamToString(fds[0], out));
  EXPECT_EQ(out, "cdef");
  close(fds[0]);
}

TEST_F(FileRead, WholeFileNeedsExactlyTheCount) {
  const auto whole = ReadWholeFile(file_);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(std::string(whole->begin(), whole->end()), kBytes);
  EXPECT_FALSE(ReadWholeFile(scratch_ / "missing").has_value());

  const int fd = open(file_.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const auto head = ReadWholeFile(fd, 4);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(std::string(head->begin(), head->end()), "line");
  EXPECT_FALSE(ReadWholeFile(fd, 100).has_value());  // short read
  // A damaged count far beyond the file fails without allocating it.
  EXPECT_FALSE(ReadWholeFile(fd, uint64_t{1} << 62).has_value());
  close(fd);
}

}  // namespace
