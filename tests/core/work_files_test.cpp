// Files being written: the one name they may carry, the sweep that removes
// what an ended writer left, and copies and writes that leave no name
// behind when the writing process is killed at any moment.
#include "core/files/work_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "core/files/file_copy.h"
#include "core/files/file_write.h"
#include "core/files/folder_listing.h"
#include "core/files/pending_file.h"
#include "core/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Names are relative to the folder, so a nested file shows as "locales/x". Folders are listed too,
// and a link to a folder appears under its own name but is not entered.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

// The temporary stream closes at the end of the statement, so the text can be read back at once.
// The parent folder must exist, as a failed open is not reported.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A missing file reads as an empty string, so a match with non-empty text also shows that the file
// exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The id of a process that has ended and been reaped.
pid_t EndedPid() {
  const pid_t pid = fork();
  // _exit skips the exit handlers and leaves the inherited output buffers unflushed, so no test
  // output appears twice.
  if (pid == 0) _exit(0);
  // Until it is waited for, an ended child stays a zombie whose id still exists.
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(WorkFiles, OneFormOfNameWithTheWriterInIt) {
  const std::string path = WorkFilePath("update/QUIL_Data/big.pak");
  ASSERT_TRUE(path.starts_with("update/QUIL_Data/.big.pak.tmp-" + std::to_string(getpid()) + "-"));
  pid_t writer = 0;
  EXPECT_TRUE(IsWorkFileName(fs::path(path).filename().string(), writer));
  EXPECT_EQ(writer, getpid());
  EXPECT_NE(WorkFilePath("a"), WorkFilePath("a"));
  // The leading dot, 250 letters and ".tmp-" already make 256 bytes, one over the usual Linux
  // limit for a name, so the target's part has to be shortened.
  EXPECT_LE(fs::path(WorkFilePath(std::string(250, 'n'))).filename().string().size(), 255u);

  // The accepted form is a dot, a target name, ".tmp-", the writer's digits, a dash and more
  // digits. ".x.tmp--3" lacks the writer, ".tmp-12-3" lacks the target name, and ".x.tmp-12-3a"
  // ends in a letter.
  const struct {
    const char* name;
    bool work;
  } cases[] = {
      {".cef_update.txt.tmp-12-0", true},
      {".x.tmp-1-99", true},
      {"cef_update.txt.tmp-12-0", false},  // not hidden
      {".x.tmp-12", false},
      {".x.tmp-12-", false},
      {".x.tmp--3", false},
      {".x.tmp-12-3a", false},
      {".tmp-12-3", false},
      {"libcef.so", false},
      {".hidden", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWorkFileName(c.name), c.work) << c.name;
}

TEST(WorkFiles, TheSweepRemovesWhatEndedWritersLeftAndNothingElse) {
  coretest::ScratchFolder scratch;
  const std::string ended = std::to_string(EndedPid());
  // The parent is a running process other than this one, so its file stands for another writer
  // still at work.
  const std::string live = std::to_string(getppid());
  fs::create_directories(scratch / "cef/locales");
  Write(scratch / ("cef/locales/.zh-TW.pak.tmp-" + ended + "-0"), "orphan");
  Write(scratch / ("cef/.libcef.so.tmp-" + ended + "-4"), "orphan");
  Write(scratch / ("cef/.libcef.so.tmp-" + live + "-1"), "being written");
  Write(scratch / ("cef/.own.tmp-" + std::to_string(getpid()) + "-1"), "ours");
  Write(scratch / "cef/libcef.so", "runtime");
  Write(scratch / ("cef/libcef.so.tmp-" + ended + "-2"), "not the form");
  fs::create_directory(scratch / ("cef/.dir.tmp-" + ended + "-3"));
  fs::create_directories(scratch / "elsewhere");
  Write(scratch / ("elsewhere/.x.tmp-" + ended + "-0"), "behind a link");
  // The file behind this link has an ended writer's name, so a sweep that followed links would
  // delete it and fail the check on "elsewhere" below.
  fs::create_directory_symlink(scratch / "elsewhere", scratch / "cef/link");

  // With false the sweep stays in the top folder: it removes the orphan ending in "-4" and leaves
  // the one in locales, which the second call, with true, reaches.
  EXPECT_EQ(SweepWorkFiles(scratch / "cef", false), 1);
  EXPECT_TRUE(fs::exists(scratch / ("cef/locales/.zh-TW.pak.tmp-" + ended + "-0")));
  EXPECT_EQ(SweepWorkFiles(scratch / "cef", true), 1);
  EXPECT_EQ(NamesIn(scratch / "cef"),
            (std::set<std::string>{".libcef.so.tmp-" + live + "-1",
                                   ".own.tmp-" + std::to_string(getpid()) + "-1", "libcef.so",
                                   "libcef.so.tmp-" + ended + "-2", ".dir.tmp-" + ended + "-3",
                                   "link", "locales"}));
  EXPECT_TRUE(fs::exists(scratch / ("elsewhere/.x.tmp-" + ended + "-0")));
  EXPECT_EQ(SweepWorkFiles(scratch / "missing", true), 0);

  // A listing never takes a work file for content.
  std::vector<std::string> files;
  // The live writer's file and this process's own are still in the folder, so the listing has work
  // files to skip.
  ListFilesRecursive(scratch / "cef", files, {});
  for (const std::string& file : files) {
    EXPECT_FALSE(IsWorkFileName(fs::path(file).filename().string())) << file;
  }
}

TEST(PendingFile, HasNoNameUntilCommittedAndReplacesTheTargetInOneStep) {
  coretest::ScratchFolder scratch;
  Write(scratch / "target", "old");
  {
    // This scope ends without a Commit, so the destructor has to discard the new bytes and leave
    // the target as it was.
    PendingFile file;
    ASSERT_TRUE(file.Open(scratch / "target", 0600));
    ASSERT_EQ(write(file.fd(), "new", 3), 3);
    EXPECT_EQ(NamesIn(scratch.path()), std::set<std::string>{"target"});
    EXPECT_EQ(ReadAll(scratch / "target"), "old");
  }  // dropped
  EXPECT_EQ(NamesIn(scratch.path()), std::set<std::string>{"target"});
  EXPECT_EQ(ReadAll(scratch / "target"), "old");

  PendingFile file;
  ASSERT_TRUE(file.Open(scratch / "target", 0600));
  ASSERT_EQ(write(file.fd(), "new", 3), 3);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadAll(scratch / "target"), "new");
  EXPECT_EQ(NamesIn(scratch.path()), std::set<std::string>{"target"});

  PendingFile nowhere;
  EXPECT_FALSE(nowhere.Open(scratch / "missing/target", 0600));
  // Open must leave the errno of its failure in place, so that the caller can tell a missing
  // folder from other errors.
  EXPECT_EQ(errno, ENOENT);
}

// A child copies and writes in a loop and is killed at random moments:
// the folder holds the source, whole targets, and at most a work file of
// the moment between a whole file and its rename, which the sweep of the
// next start removes.
TEST(PendingFile, CopiesAndWritesKilledAtAnyMomentLeaveOnlyWhatTheSweepRemoves) {
  coretest::ScratchFolder scratch;
  const std::string big(8 << 20, 'b');
  Write(scratch / "source", big);
  // The seed is printed on failure so the same delays can be drawn again, though where a kill
  // lands in the child's work still depends on scheduling.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the parent's checks; only the
      // signal ends it.
      for (;;) {
        CopyFileReplacing(scratch / "source", scratch / "copy");
        WriteTextFile(scratch / "text", big);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    // The child is reaped before the folder is examined: nothing is written any more, and its id
    // no longer belongs to a process when the sweep looks at the writers.
    waitpid(child, nullptr, 0);
    for (const std::string& name : NamesIn(scratch.path())) {
      if (name == "source" || name == "copy" || name == "text") continue;
      EXPECT_TRUE(IsWorkFileName(name)) << name << " seed " << seed << " round " << round;
    }
    SweepWorkFiles(scratch.path(), false);
    std::set<std::string> names = NamesIn(scratch.path());
    names.erase("copy");
    names.erase("text");
    EXPECT_EQ(names, std::set<std::string>{"source"}) << "seed " << seed << " round " << round;
    for (const char* name : {"copy", "text"}) {
      // Either target may be absent if the first kill came early. Once present it stays through
      // later rounds, so this also checks that an interrupted replacement keeps a file of full
      // size, 8388608 bytes.
      if (fs::exists(scratch / name)) {
        EXPECT_EQ(fs::file_size(scratch / name), big.size()) << name;
      }
    }
  }
}

}  // namespace
