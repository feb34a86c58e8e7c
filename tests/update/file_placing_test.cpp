// Placing a file from the update folder: by rename on one file system and
// by copy across two, each keeping the mode of the file it replaces and
// making a new game program runnable.
#include "update/file_placing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/scratch_folder.h"
#include "platform/system_error.h"
#include "support/other_file_system_folder.h"

namespace {

void Write(const std::string& path, const std::string& content, mode_t mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  ::chmod(path.c_str(), mode);
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct Case {
  std::string label;
  std::string name;
  mode_t sourceMode;
  mode_t replacedMode;  // 0: nothing to replace
  mode_t expectedMode;
};

const Case kCases[] = {
    {"a replaced program stays runnable", "bin/tool", 0644, 0750, 0750},
    {"a replaced data file stays private", "data.pak", 0755, 0600, 0600},
    {"a new game program is runnable", "QUIL.exe", 0644, 0, 0755},
    {"a replaced game program keeps its mode", "QUIL.exe", 0644, 0700, 0700},
    {"a new data file keeps the source's mode", "level.pak", 0640, 0, 0640},
};

void PlaceEachCase(const std::string& updateFolder, const std::string& gameFolder,
                   uint32_t expectedMoveError) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string source = updateFolder + "/" + c.name;
    const std::string target = gameFolder + "/" + c.name;
    Write(source, "new " + c.name, c.sourceMode);
    std::filesystem::remove(target);
    if (c.replacedMode != 0) Write(target, "old", c.replacedMode);

    const PlaceOutcome outcome = PlaceFile(source, target);
    EXPECT_EQ(outcome.moveError, expectedMoveError);
    EXPECT_TRUE(outcome.placed());
    EXPECT_EQ(Read(target), "new " + c.name);
    EXPECT_EQ(ModeOf(target), c.expectedMode) << std::oct << ModeOf(target);
    EXPECT_FALSE(std::filesystem::exists(source));
  }
}

TEST(FilePlacingTest, ARenameOnOneFileSystemGivesTheRightMode) {
  coretest::ScratchFolder folder;
  std::filesystem::create_directories(folder / "game");
  PlaceEachCase(folder / "update", folder / "game", 0);
}

TEST(FilePlacingTest, ACopyAcrossFileSystemsGivesTheRightMode) {
  coretest::ScratchFolder folder;
  testsupport::OtherFileSystemFolder game(folder.path());
  if (!game.available()) GTEST_SKIP() << game.kSkipReason;
  PlaceEachCase(folder / "update", game.path(), syserr::kNotSameDevice);
}

TEST(FilePlacingTest, FailuresLeaveTheTargetAlone) {
  coretest::ScratchFolder folder;
  Write(folder / "game/QUIL.exe", "old", 0700);
  Write(folder / "update/QUIL.exe", "new", 0644);
  const PlaceOutcome busy = PlaceFile(folder / "update/QUIL.exe", folder / "game/QUIL.exe", true);
  EXPECT_EQ(busy.moveError, syserr::kSharingViolation);
  EXPECT_EQ(busy.error(), syserr::kSharingViolation);
  const PlaceOutcome missing = PlaceFile(folder / "update/gone.pak", folder / "game/QUIL.exe");
  EXPECT_EQ(missing.error(), syserr::kFileNotFound);
  EXPECT_EQ(Read(folder / "game/QUIL.exe"), "old");
  EXPECT_EQ(ModeOf(folder / "game/QUIL.exe"), 0700u);
  EXPECT_TRUE(std::filesystem::exists(folder / "update/QUIL.exe"));
}

// The second copy of a file the game reads under another name.
TEST(FilePlacingTest, ACopyKeepsTheSourceAndGivesTheRightMode) {
  coretest::ScratchFolder folder;
  Write(folder / "game/QUIL_real.exe", "program", 0644);
  ASSERT_EQ(CopyPlacing(folder / "game/QUIL_real.exe", folder / "game/QUIL.exe"), 0u);
  EXPECT_EQ(ModeOf(folder / "game/QUIL.exe"), 0755u);
  Write(folder / "game/movie.usm", "old", 0600);
  ASSERT_EQ(CopyPlacing(folder / "game/QUIL_real.exe", folder / "game/movie.usm"), 0u);
  EXPECT_EQ(ModeOf(folder / "game/movie.usm"), 0600u);
  EXPECT_EQ(Read(folder / "game/movie.usm"), "program");
  EXPECT_EQ(Read(folder / "game/QUIL_real.exe"), "program");
}

}  // namespace
