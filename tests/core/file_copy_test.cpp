/*
 * Checks CopyFileReplacing against real files in a scratch folder, comparing bytes, mode bits and
 * the number of directory entries after each call. Zero means success, and failures are compared
 * with syserr codes. Write prepares a file with a known mode, and the entry counts show whether a
 * temporary file stayed behind. Links are covered on both sides: as a target they are replaced, as
 * a source they are refused.
 */
#include "core/files/file_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/scratch_folder.h"
#include "platform/system_error.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  // The mode is set explicitly because a newly created file gets one that the process umask has
  // already reduced.
  chmod(path.c_str(), mode);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  // lstat reports on the path itself, so a link left in place would show its own mode and not that
  // of the file behind it.
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(CopyFileReplacing, ReplacesTheTargetAndKeepsItsMode) {
  coretest::ScratchFolder scratch;
  // The length 11 is passed because the text starts with a NUL byte, at which a plain C string
  // would end.
  Write(scratch / "new", std::string("\0\x01new bytes", 11), 0644);
  Write(scratch / "launcher.exe", "old program, longer than the new one", 0755);
  ASSERT_EQ(CopyFileReplacing(scratch / "new", scratch / "launcher.exe"), 0u);
  EXPECT_EQ(ReadAll(scratch / "launcher.exe"), std::string("\0\x01new bytes", 11));
  EXPECT_EQ(ModeOf(scratch / "launcher.exe"), 0755u);

  // A new target takes the source's mode.
  Write(scratch / "tool", "x", 0750);
  ASSERT_EQ(CopyFileReplacing(scratch / "tool", scratch / "tool_copy"), 0u);
  EXPECT_EQ(ModeOf(scratch / "tool_copy"), 0750u);
  EXPECT_EQ(EntriesIn(scratch.path()), 4u);  // no temporary file left
}

TEST(CopyFileReplacing, NeverWritesThroughOrReadsThroughALink) {
  coretest::ScratchFolder scratch;
  Write(scratch / "outside", "keep me", 0644);
  Write(scratch / "source", "new", 0644);
  ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "target").c_str()), 0);
  ASSERT_EQ(CopyFileReplacing(scratch / "source", scratch / "target"), 0u);
  EXPECT_EQ(ReadAll(scratch / "outside"), "keep me");
  EXPECT_EQ(ReadAll(scratch / "target"), "new");
  // The link itself was replaced by a regular file, which is why "outside" still holds its old
  // text.
  EXPECT_FALSE(std::filesystem::is_symlink(scratch / "target"));

  ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "link_source").c_str()), 0);
  EXPECT_NE(CopyFileReplacing(scratch / "link_source", scratch / "other"), 0u);
  EXPECT_FALSE(std::filesystem::exists(scratch / "other"));
}

TEST(CopyFileReplacing, FailuresLeaveTheTargetAndNoTemporaryFile) {
  coretest::ScratchFolder scratch;
  Write(scratch / "target", "old", 0644);
  std::filesystem::create_directory(scratch / "folder");
  Write(scratch / "source", "new", 0644);
  EXPECT_EQ(CopyFileReplacing(scratch / "missing", scratch / "target"), syserr::kFileNotFound);
  EXPECT_EQ(CopyFileReplacing(scratch / "source", scratch / "folder"), syserr::kAccessDenied);
  EXPECT_EQ(CopyFileReplacing(scratch / "folder", scratch / "target"), syserr::kAccessDenied);
  EXPECT_EQ(CopyFileReplacing(scratch / "source", scratch / "no/such/folder/x"),
            syserr::kFileNotFound);
  EXPECT_EQ(ReadAll(scratch / "target"), "old");
  // The three entries are target, folder and source.
  EXPECT_EQ(EntriesIn(scratch.path()), 3u);
}

}  // namespace
