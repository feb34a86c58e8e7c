/*
 * Exercises the launcher's view of the game process: whether an instance runs, whether an
 * executable is present, and what a start attempt does to the log. The tests go through the
 * launcher context singleton, which is reset around each of them, and work on real files in a
 * scratch game folder. An instance is simulated by holding the named lock, so no game is launched.
 */
#include "core/game/game_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/scratch_folder.h"
#include "platform/named_lock.h"
#include "support/temp_runtime_folder.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// The context outlives each test, so settings and switches left in it would leak into the next one
// without the resets on both sides.
class GameProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LauncherContext::ResetForTesting();
    // Both the log tests and the executable test expect this subfolder to exist already.
    fs::create_directory(game_ / "save");
  }
  void TearDown() override { LauncherContext::ResetForTesting(); }

  // Changes one field in a copy of the settings and stores the whole copy back, so the other
  // settings keep their values.
  void SetGamePath(const std::string& path) {
    auto settings = context().settings.Get();
    settings.gamePath = path;
    context().settings.Set(settings);
  }
  LauncherContext& context() { return LauncherContext::Instance(); }

  testsupport::TempRuntimeFolder runtime_;
  coretest::ScratchFolder game_;
};

TEST_F(GameProcessTest, RunningAndFreeSlotsFollowTheInstanceLock) {
  // The 7 is a marker: after the call the list is {7, 0}, which proves that counting appends the
  // free slot 0 and leaves clearing to the caller.
  std::vector<int> freeSlots{7};
  EXPECT_FALSE(IsGameRunning());
  EXPECT_EQ(CountGameInstances(freeSlots), 0);
  EXPECT_EQ(freeSlots, (std::vector<int>{7, 0})) << "appended to";

  NamedLock game;
  // Holding this lock is all that makes the game count as running, even when the holder is the
  // test's own process. It takes slot 0, so the count is 1 and no free slot is reported.
  ASSERT_EQ(game.TryAcquire("_Quil_Instance_"), NamedLock::Result::Acquired);
  freeSlots.clear();
  EXPECT_TRUE(IsGameRunning());
  EXPECT_EQ(CountGameInstances(freeSlots), 1);
  EXPECT_TRUE(freeSlots.empty());
  game.Release();
  EXPECT_FALSE(IsGameRunning());
}

TEST_F(GameProcessTest, DeleteFileIfExistsTakesOnlyReadableFiles) {
  const std::string file = game_ / "file";
  Touch(file);
  DeleteFileIfExists(file);
  EXPECT_FALSE(fs::exists(file));
  DeleteFileIfExists(file);  // missing: nothing happens

  const std::string folder = game_ / "folder";
  fs::create_directory(folder);
  DeleteFileIfExists(folder);
  EXPECT_TRUE(fs::is_directory(folder));

  const std::string target = game_ / "target";
  Touch(target);
  fs::create_symlink(target, game_ / "link");
  DeleteFileIfExists(game_ / "link");
  // Asks about the link itself, because fs::exists would follow it to the target.
  EXPECT_FALSE(fs::is_symlink(game_ / "link"));
  EXPECT_TRUE(fs::exists(target)) << "the link goes, not what it points at";

  const std::string fifo = game_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  DeleteFileIfExists(fifo);  // must not hang waiting for a writer
  EXPECT_FALSE(fs::exists(fifo));
}

TEST_F(GameProcessTest, HasGameExecutableLooksInTheFolderOrTheGameFolder) {
  SetGamePath(game_.path());
  EXPECT_FALSE(context().HasGameExecutable(""));
  Touch(game_ / "QUIL.exe");
  EXPECT_TRUE(context().HasGameExecutable(""));
  // A path with a trailing slash must work as well as one without.
  EXPECT_TRUE(context().HasGameExecutable(game_.path() + "/"));

  const std::string other = game_ / "save";
  EXPECT_FALSE(context().HasGameExecutable(other));
  fs::create_directory(other + "/QUIL.exe");
  EXPECT_FALSE(context().HasGameExecutable(other)) << "a folder of that name is no executable";

  // With no game path set, an empty folder argument has nothing to fall back on.
  SetGamePath("");
  EXPECT_FALSE(context().HasGameExecutable(""));
}

// Every call here returns false, so the log file is what tells an ignored call from one that got
// as far as its preparations.
TEST_F(GameProcessTest, StartGameStartsNothingForAnotherSlotOrWithoutAGame) {
  SetGamePath(game_.path());
  context().deleteLogTxt = true;
  Touch(game_ / "save/log.txt");
  EXPECT_FALSE(context().StartGame("", 1));
  EXPECT_TRUE(fs::exists(game_ / "save/log.txt")) << "slot 1 does nothing at all";

  // No "QUIL.exe": the failure is reported, the log is still deleted first.
  EXPECT_FALSE(context().StartGame("", 0));
  EXPECT_FALSE(fs::exists(game_ / "save/log.txt"));

  SetGamePath("");
  EXPECT_FALSE(context().StartGame("", 0));
}

// The same failing start as for slot 0 above, but deleteLogTxt is left at its reset value, so the
// log must survive.
TEST_F(GameProcessTest, StartGameKeepsTheLogWithoutTheGateSwitch) {
  SetGamePath(game_.path());
  Touch(game_ / "save/log.txt");
  EXPECT_FALSE(context().StartGame("", 0));
  EXPECT_TRUE(fs::exists(game_ / "save/log.txt"));
}

}  // namespace
