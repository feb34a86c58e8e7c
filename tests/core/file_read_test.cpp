/*
 * Tests the reading helpers by path and by descriptor: whole text files, the rest of a stream, and
 * exact byte counts. A fixture supplies one 13-byte file with a line break pair and a NUL inside.
 * Reads by path must accept regular files only, and ReturnsAtOnce runs them on another thread so
 * that a read stuck on a FIFO becomes a test failure. The last test checks how ReadFailure
 * separates missing paths from unreadable ones.
 */
#include "core/files/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "core/files/file_copy.h"
#include "core/files/md5.h"
#include "scratch_folder.h"

namespace {

// The count covers 4 + 2 + 3 + 1 + 3 bytes; without it the string would end at the NUL.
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
  // With the writing end closed the reader meets the end of the stream after "cdef"; left open,
  // the read would wait for more.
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
  // The file has 13 bytes in all, so 100 can never be filled, and a partial result is not handed
  // out.
  EXPECT_FALSE(ReadWholeFile(fd, 100).has_value());  // short read
  // A damaged count far beyond the file fails without allocating it.
  EXPECT_FALSE(ReadWholeFile(fd, uint64_t{1} << 62).has_value());
  close(fd);
}

// True when read returns within a second; a read stuck on the FIFO is
// released by opening its writing end, so a fault fails the test, never
// hangs it.
bool ReturnsAtOnce(const std::string& fifo, const std::function<void()>& read) {
  // The async policy forces a separate thread; a deferred task would not start until waited for,
  // and wait_for would never report ready.
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(1)) == std::future_status::ready) return true;
  // O_NONBLOCK keeps this opening from hanging when no reader is there; it then fails and there is
  // nothing to close. With a reader, opening and closing delivers the end of file that lets it
  // finish.
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) close(writer);
  done.wait();
  return false;
}

TEST_F(FileRead, ReadsByPathTakeRegularFilesOnlyAndNeverWaitOnAFifo) {
  const std::string fifo = scratch_ / "setting.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  std::string text = "old";
  ReadFailure failure;
  EXPECT_TRUE(ReturnsAtOnce(fifo, [&] { EXPECT_FALSE(ReadTextFile(fifo, text, failure)); }));
  EXPECT_EQ(text, "old");
  EXPECT_FALSE(failure.missing);
  EXPECT_EQ(failure.reason, "not a regular file");
  EXPECT_TRUE(ReturnsAtOnce(fifo, [&] { EXPECT_FALSE(ReadWholeFile(fifo).has_value()); }));
  // FileMd5Hex and CopyFileReplacing are checked here as well, because they too open their source
  // by path.
  EXPECT_TRUE(ReturnsAtOnce(fifo, [&] {
    std::string md5;
    int64_t size = 0;
    EXPECT_FALSE(FileMd5Hex(fifo, md5, size));
  }));
  EXPECT_TRUE(
      ReturnsAtOnce(fifo, [&] { EXPECT_NE(CopyFileReplacing(fifo, scratch_ / "copy"), 0u); }));

  // A regular file read through the same open still blocks normally: the
  // non-blocking flag is gone.
  const UniqueFd fd = OpenRegularFile(file_);
  ASSERT_TRUE(fd.valid());
  EXPECT_EQ(fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(FileRead, FailureTellsAMissingFileFromAnUnreadableOne) {
  struct Case {
    std::string path;
    bool missing;
    std::string reason;
  };
  // A path below a plain file counts as missing, just like an absent name, since nothing can exist
  // there. A folder does exist, so it is reported as unreadable.
  const Case cases[] = {
      {scratch_ / "missing", true, "No such file or directory"},
      {scratch_ / "data.bin/below", true, "Not a directory"},
      {scratch_.path(), false, "a folder, not a file"},
  };
  for (const Case& c : cases) {
    std::string text;
    ReadFailure failure;
    EXPECT_FALSE(ReadTextFile(c.path, text, failure)) << c.path;
    EXPECT_EQ(failure.missing, c.missing) << c.path;
    EXPECT_EQ(failure.reason, c.reason) << c.path;
  }
}

}  // namespace
