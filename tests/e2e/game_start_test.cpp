// The launcher starting the game and telling whether it runs, with the
// fake game standing in as "QUIL.exe" in a game folder whose name holds a
// blank.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/game/game_process.h"
#include "core/startup/command_line_values.h"
#include "e2e/fake_game_record.h"
#include "support/child_process.h"
#include "support/temp_runtime_folder.h"

namespace {

using namespace std::chrono_literals;
using e2etest::EventsOf;
using e2etest::GameArgs;
using e2etest::ReadEvents;
using e2etest::WaitForEvent;
namespace fs = std::filesystem;

const std::string kFakeGame = std::string(TOOLS_DIR) + "/fake_game";
const std::string kMd5 = "9e107d9d372bb6826bd81d3542a419d6";

class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/game_start_e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    game_ = root_ + "/Emberfall Game";
    record_ = root_ + "/events.txt";
    fs::create_directory(game_);
    fs::create_symlink(kFakeGame, game_ + "/QUIL.exe");
    // The game inherits the launcher's environment.
    setenv("FAKE_GAME_RECORD", record_.c_str(), 1);
    LauncherContext::ResetForTesting();
    auto settings = context().settings.Get();
    settings.gamePath = game_;
    context().settings.Set(settings);
    savedCommandLine_ = CommandLine();
  }
  void TearDown() override {
    EndGame();
    CommandLine() = savedCommandLine_;
    unsetenv("FAKE_GAME_RECORD");
    LauncherContext::ResetForTesting();
    fs::remove_all(root_);
  }

  // The started game is the launcher's child, reaped by it; the test only
  // has to end it and see its lock go.
  void EndGame() {
    for (const auto& start : EventsOf(ReadEvents(record_), "start")) {
      kill(std::stoi(start[1]), SIGKILL);
    }
    fs::remove(record_);
    EXPECT_TRUE(testsupport::WaitUntil([] { return !IsGameRunning(); }, 10s));
  }

  LauncherContext& context() { return LauncherContext::Instance(); }

  testsupport::TempRuntimeFolder runtime_;
  std::string root_;
  std::string game_;
  std::string record_;
  CommandLineValues savedCommandLine_;
};

TEST_F(GameStartTest, GameGetsTheArgumentsOfItsVersionInItsOwnFolder) {
  const struct {
    std::string version;
    std::string md5;
    std::string platform;  // "set_platform"; empty when not given
    std::vector<std::string> expected;
  } cases[] = {
      {"", kMd5, "", {kMd5, "win", "0|1"}},
      {"", "", "", {"empty", "win", "0|1"}},
      {"10076_0_0", kMd5, "", {kMd5}},
      {"10076_0_0", "", "", {"empty"}},
      {"10077_0_0", kMd5, "", {kMd5, "win", "0|1"}},
      {"10077_0_0", "", "", {"empty", "win", "0|1"}},
      {"10077_0_0", kMd5, "steam", {kMd5, "steam", "0|1"}},
      {"10076_0_0", kMd5, "steam", {kMd5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("version '" + c.version + "', md5 '" + c.md5 + "', platform '" + c.platform + "'");
    fs::remove(record_);
    context().localGameVersion.Set(c.version);
    CommandLine().hasPlatform = !c.platform.empty();
    CommandLine().platform = c.platform;

    ASSERT_TRUE(context().StartGame(c.md5, 0));
    ASSERT_TRUE(WaitForEvent(record_, {"ready"}));
    const auto events = ReadEvents(record_);
    EXPECT_EQ(GameArgs(events), c.expected);
    const auto argv0 = EventsOf(events, "argv");
    ASSERT_FALSE(argv0.empty());
    EXPECT_EQ(argv0[0][2], game_ + "/QUIL.exe");
    const auto cwd = EventsOf(events, "cwd");
    ASSERT_EQ(cwd.size(), 1u);
    EXPECT_EQ(fs::path(cwd[0][1]), fs::canonical(game_));
    EXPECT_TRUE(IsGameRunning());
    EndGame();
  }
}

TEST_F(GameStartTest, RunningFollowsTheGameAndProbingNeverTakesItsLock) {
  // Probing a free lock leaves it free for the game.
  EXPECT_FALSE(IsGameRunning());
  std::vector<int> freeSlots;
  EXPECT_EQ(CountGameInstances(freeSlots), 0);
  const std::string probeRecord = root_ + "/probe.txt";
  testsupport::ChildProcess game({kFakeGame, "--record=" + probeRecord}, root_);
  ASSERT_TRUE(WaitForEvent(probeRecord, {"ready"})) << "the game got its lock";

  EXPECT_TRUE(IsGameRunning());
  freeSlots.clear();
  EXPECT_EQ(CountGameInstances(freeSlots), 1);
  EXPECT_TRUE(freeSlots.empty());
  // Probing a held lock does not take it from the game either.
  testsupport::ChildProcess second({kFakeGame, "--record=" + probeRecord}, root_);
  EXPECT_EQ(second.WaitForExit(10s), 3);

  game.Signal(SIGKILL);
  game.WaitForExit(10s);
  EXPECT_FALSE(IsGameRunning());
}

}  // namespace
