/*
 * Checks which files a game repair deletes and which it must leave alone. The fixture replaces
 * both the game folder and HOME with scratch folders, because a repair also removes a cache below
 * the home folder. Files are created first, the repair runs through the launcher context, and the
 * disk is then compared with the expected outcome.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/context/launcher_context.h"
#include "core/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

class GameRepairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LauncherContext::ResetForTesting();
    const char* home = getenv("HOME");
    // Copied into a string before setenv runs, since the pointer from getenv may become invalid
    // once the variable changes.
    if (home != nullptr) oldHome_ = home;
    // Must come before any repair, or the cache deletion would hit the real home of whoever runs
    // the tests.
    setenv("HOME", home_.path().c_str(), 1);
    auto settings = context().settings.Get();
    settings.gamePath = game_.path();
    context().settings.Set(settings);
  }
  void TearDown() override {
    setenv("HOME", oldHome_.c_str(), 1);
    LauncherContext::ResetForTesting();
  }
  LauncherContext& context() { return LauncherContext::Instance(); }

  coretest::ScratchFolder game_;
  coretest::ScratchFolder home_;
  std::string oldHome_;
};

TEST_F(GameRepairTest, DeletesRenamedFilesTheMapAndTheHomeCacheOnly) {
  // Each key is the original name and each value the name on disk. Only the values are deleted:
  // "Data/a_disk.bin" goes and "Data/a.bin" stays.
  context().fileRenameMap = {{"Data/a.bin", "Data/a_disk.bin"}, {"b.bin", "b_disk.bin"}};
  for (const char* name :
       {"Data/a_disk.bin", "b_disk.bin", "version_map.txt", "Data/a.bin", "b.bin", "other.bin"}) {
    Touch(game_ / name);
  }
  Touch(home_ / ".kezmo/cache/x.dat");
  Touch(home_ / "keep.txt");
  context().autoEnterGame = true;

  context().RepairGameFiles();

  for (const char* gone : {"Data/a_disk.bin", "b_disk.bin", "version_map.txt"}) {
    EXPECT_FALSE(fs::exists(game_ / gone)) << gone;
  }
  for (const char* kept : {"Data/a.bin", "b.bin", "other.bin"}) {
    EXPECT_TRUE(fs::exists(game_ / kept)) << kept;
  }
  EXPECT_FALSE(fs::exists(home_ / ".kezmo"));
  EXPECT_TRUE(fs::exists(home_ / "keep.txt"));
  EXPECT_FALSE(context().autoEnterGame) << "the check it starts does not start the game";
}

TEST_F(GameRepairTest, RenameTargetsLeavingTheGameFolderAreNotTouched) {
  const std::string outside = home_ / "outside.bin";
  Touch(outside);
  // Climbs out of the game folder and down into the scratch home by its folder name. When both
  // scratch folders share a parent, this names the very file created above.
  context().fileRenameMap = {
      {"x", "../" + fs::path(home_.path()).filename().string() + "/outside.bin"}};
  context().RepairGameFiles();
  EXPECT_TRUE(fs::exists(outside));
}

}  // namespace
