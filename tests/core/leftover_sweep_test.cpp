// The start's sweep of what a killed run left: work files of ended writers
// in every folder the launcher writes, the helper's program, and the patch
// files and apply list of a committed update; an update in progress keeps
// everything it resumes from.
#include "core/startup/leftover_sweep.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Orphan(const std::string& name) {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return "." + name + ".tmp-" + std::to_string(pid) + "-0";
}

class LeftoverSweepTest : public ::testing::Test {
 protected:
  // The folders as a killed run leaves them.
  void Stage() {
    places_.launcherFolder = scratch_ / "launcher";
    places_.updateFolder = scratch_ / "launcher/update";
    places_.fontFolder = scratch_ / "fonts";
    places_.gameFolder = scratch_ / "game";
    places_.autostartFolder = scratch_ / "autostart";
    for (const char* file :
         {"launcher/launcher.exe", "launcher/cef/libcef.so",
          "launcher/update/predownload/QUIL_Data/a.pak.patch", "launcher/update/cef_update.txt",
          "launcher/update/cef/libcef.so", "game/QUIL.exe", "fonts/user.ttf"}) {
      Write(scratch_ / file);
    }
    orphans_ = {
        "launcher/" + Orphan("launcher.exe"),
        "launcher/save/" + Orphan("setting.json"),
        "launcher/cef/locales/" + Orphan("zh-TW.pak"),
        "launcher/update/" + Orphan("cef_update.txt"),
        "game/QUIL_Data/" + Orphan("big.pak"),
        "fonts/launcher/" + Orphan("SourceHanSansCNRegular.ttf"),
        "autostart/" + Orphan("launcher.desktop"),
    };
    for (const std::string& orphan : orphans_) Write(scratch_ / orphan);
    Write(scratch_ / "launcher/launcher_temp.exe");
    Write(scratch_ / "launcher/update/apply_list.txt");
    Write(scratch_ / "launcher/update/launcher.exe.patch");
    Write(scratch_ / "launcher/update/QUIL_Data/level0.pak.nvdiff");
  }

  bool Exists(const std::string& file) { return fs::exists(scratch_ / file); }

  coretest::ScratchFolder scratch_;
  LeftoverPlaces places_;
  std::vector<std::string> orphans_;
};

TEST_F(LeftoverSweepTest, RemovesWhatKilledRunsLeftAndKeepsWhatAnUpdateResumesFrom) {
  const struct {
    const char* name;
    const char* inProgress;  // a temporary map that says so, or nullptr
  } cases[] = {
      {"committed", nullptr},
      {"game update", "game/tmp_version_map.txt"},
      {"launcher update", "launcher/tmp_launcher_version_map.txt"},
  };
  for (const auto& c : cases) {
    Stage();
    if (c.inProgress != nullptr) Write(scratch_ / c.inProgress);
    SweepLeftovers(places_);
    for (const std::string& orphan : orphans_) EXPECT_FALSE(Exists(orphan)) << c.name << orphan;
    EXPECT_FALSE(Exists("launcher/launcher_temp.exe")) << c.name;
    const bool committed = c.inProgress == nullptr;
    EXPECT_EQ(Exists("launcher/update/launcher.exe.patch"), !committed) << c.name;
    EXPECT_EQ(Exists("launcher/update/QUIL_Data/level0.pak.nvdiff"), !committed) << c.name;
    // Only the game's own update resumes from its apply list.
    EXPECT_EQ(Exists("launcher/update/apply_list.txt"), std::string(c.name) == "game update")
        << c.name;
    for (const char* kept :
         {"launcher/launcher.exe", "launcher/cef/libcef.so",
          "launcher/update/predownload/QUIL_Data/a.pak.patch", "launcher/update/cef_update.txt",
          "launcher/update/cef/libcef.so", "game/QUIL.exe", "fonts/user.ttf"}) {
      EXPECT_TRUE(Exists(kept)) << c.name << " " << kept;
    }
    fs::remove_all(scratch_.path() + "/launcher");
    fs::remove_all(scratch_.path() + "/game");
  }
}

TEST_F(LeftoverSweepTest, WithoutAGameFolderNoPatchIsTakenForALeftover) {
  Stage();
  places_.gameFolder.clear();
  SweepLeftovers(places_);
  EXPECT_TRUE(Exists("launcher/update/launcher.exe.patch"));
  EXPECT_TRUE(Exists("launcher/update/apply_list.txt"));
  EXPECT_FALSE(Exists(orphans_[0]));
  EXPECT_TRUE(Exists(orphans_[4]));  // the game folder is not known
}

}  // namespace
