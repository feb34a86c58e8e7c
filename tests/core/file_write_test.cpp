/*
 * Checks that WriteTextFile replaces a file as a whole or leaves it untouched, and that no
 * temporary file remains either way. Content, directory names and mode bits are read back from a
 * scratch folder after each call. The failure cases use path shapes and a file size limit rather
 * than permissions, so they also hold when the tests run as root.
 */
#include "core/files/file_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(WriteTextFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  coretest::ScratchFolder scratch;
  const std::string file = scratch / "setting.json";
  const std::string bytes("a\r\nb\0c", 6);
  // The first text is far longer than the six bytes that follow, so leftovers of the old content
  // would be noticed.
  ASSERT_TRUE(WriteTextFile(file, std::string(4096, 'x')));
  ASSERT_TRUE(WriteTextFile(file, bytes));
  EXPECT_EQ(Content(file), bytes);
  EXPECT_EQ(Names(scratch.path()), std::vector<std::string>{"setting.json"});

  // A bare name lands in the working folder.
  scratch.EnterAsWorkingFolder();
  // Empty text is a valid content: the file is still created.
  EXPECT_TRUE(WriteTextFile("gid.txt", ""));
  EXPECT_TRUE(fs::is_regular_file(scratch / "gid.txt"));
}

TEST(WriteTextFile, KeepsTheModeOfAnExistingFileAndAppliesTheUmaskToANewOne) {
  coretest::ScratchFolder scratch;
  // A new file starts from 0666, and the mask 027 takes away group write and all rights of others,
  // giving 0640. The mask belongs to the whole process, so it is put back at the end of the test.
  const mode_t previous = umask(027);
  EXPECT_TRUE(WriteTextFile(scratch / "new.txt", "n"));
  EXPECT_EQ(ModeOf(scratch / "new.txt"), 0640u);

  std::ofstream(scratch / "private.txt") << "old";
  // 0600 differs from the 0640 that a new file would get here, so the check tells a kept mode from
  // a fresh one.
  fs::permissions(scratch / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(WriteTextFile(scratch / "private.txt", "new"));
  EXPECT_EQ(ModeOf(scratch / "private.txt"), 0600u);
  umask(previous);
}

TEST(WriteTextFile, ReportsFailuresThatPermissionsDoNotDecide) {
  coretest::ScratchFolder scratch;
  std::ofstream(scratch / "plain") << "file";
  EXPECT_FALSE(WriteTextFile(scratch / "plain/child.txt", "x"));  // parent is a file
  fs::create_directory(scratch / "folder");
  EXPECT_FALSE(WriteTextFile(scratch / "folder", "x"));  // target is a folder
  EXPECT_FALSE(WriteTextFile(scratch / "missing/child.txt", "x"));
  EXPECT_FALSE(WriteTextFile(scratch.path() + "/", "x"));
  // Only "plain" and "folder" exist, both made by the test itself.
  EXPECT_EQ(Names(scratch.path()).size(), 2u);  // no temporary left behind
}

TEST(WriteTextFile, AFailedWriteKeepsTheOldContent) {
  coretest::ScratchFolder scratch;
  const std::string file = scratch / "Log.json";
  std::ofstream(file) << "old content";

  // A file size limit makes the write fail midway, like a full disk, also
  // for root. The child reports the result through its exit status.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ would kill the child at the limit; ignored, it lets the write return an
    // error that WriteTextFile can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The text is 1 MiB against a limit of 4096 bytes. _exit skips the exit handlers and stream
    // flushing that the child shares with the test process.
    _exit(WriteTextFile(file, std::string(1 << 20, 'n')) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
  EXPECT_EQ(Content(file), "old content");
  EXPECT_EQ(Names(scratch.path()), std::vector<std::string>{"Log.json"});
}

}  // namespace
