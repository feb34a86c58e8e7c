/*
 * Pins four folder texts given relative to the working folder, without a closing slash, and two
 * derived from where the running program lies.
 */
#include "core/files/launcher_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(LauncherFolders, FixedTextsBelowTheWorkingFolder) {
  EXPECT_EQ(SaveFolder(), "./save");
  EXPECT_EQ(UpdateFolder(), "./update");
  EXPECT_EQ(ExceptionFolder(), "./exception");
  EXPECT_EQ(PreDownloadFolder(), "./update/predownload");
  EXPECT_EQ(&SaveFolder(), &SaveFolder());  // built once
}

TEST(LauncherFolders, ExecutableFolderAndDefaultGameFolder) {
  // parent_path leaves no closing slash, so it is added here.
  const std::string expected =
      std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(ExecutableFolder(), expected);
  EXPECT_EQ(DefaultGameFolder(), expected + "Emberfall Game");
}

}  // namespace
