// The worker's start and end as the context sees them, and the first tick
// of the real worker thread starting the launcher's own chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/startup/misc_thread.h"
#include "recording_state.h"
#include "scratch_folder.h"

namespace coretest {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Each test runs in its own scratch folder, which is why the paths in the tests are relative. The
// context is one shared instance, so it is reset before and after each test; TearDown runs before
// the members are destroyed, while the folder and the log still exist.
class WorkerLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.EnterAsWorkingFolder();
    LauncherContext::ResetForTesting();
  }
  void TearDown() override { LauncherContext::ResetForTesting(); }

  LauncherContext& context() { return LauncherContext::Instance(); }
  // States made here write their events to the shared log with their name in front, such as
  // "chain.Exit(null)", so one list shows the order of events across several states.
  std::unique_ptr<State> Make(const std::string& name, StateTypeId type) {
    return std::make_unique<RecordingState>(name, type, StateMode::LauncherFiles, log_);
  }

  ScratchFolder folder_;
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

TEST_F(WorkerLifecycleTest, StartResetsTheRunsFlagsMapsAndFoldersAndReadsTheVersions) {
  fs::create_directories("update/predownload/1_0_2");
  fs::create_directories("update/predownload/1_0_3");
  std::ofstream("launcher_version_map.txt") << R"({"version": "2_0_5", "list": {}})";
  fs::create_directories("game");
  // The game's version sits in the md5 field of its "version" object, while the launcher's map
  // above holds its version as a plain string.
  std::ofstream("game/version_map.txt") << R"({"version": {"md5": "10077_0_1"}})";
  context().settings.Update([](SettingsRecord& s) { s.gamePath = "game"; });

  int initDownloads = 0;
  context().workerServices.initDownloads = [&initDownloads] { ++initDownloads; };
  // Each value is set to the opposite of what the start must leave, so a flag that StartWorker
  // forgets to reset cannot pass by its default. The prompt flag is the one that has to become
  // true.
  context().launcherExeUpdatePending = true;
  context().launcherUpdatePromptPending = false;
  context().cefUpdatePending = true;
  context().fontUpdatePending = true;
  context().languageChanged = true;
  context().autoEnterGame = true;
  context().resourcesChanged = 1;
  context().versionMaps["_remote_game_version_"]["QUIL.exe"] = {"left from before", 1};
  context().preDownloadFolders = {"stale"};

  context().StartWorker();

  EXPECT_EQ(initDownloads, 1);
  EXPECT_FALSE(context().launcherExeUpdatePending);
  EXPECT_TRUE(context().launcherUpdatePromptPending);
  EXPECT_FALSE(context().cefUpdatePending);
  EXPECT_FALSE(context().fontUpdatePending);
  EXPECT_FALSE(context().languageChanged);
  EXPECT_FALSE(context().autoEnterGame);
  EXPECT_EQ(context().resourcesChanged, 0);
  EXPECT_EQ(context().versionMaps.size(), 12u);
  for (const auto& [key, map] : context().versionMaps) EXPECT_TRUE(map.empty()) << key;
  std::vector<std::string> folders = context().preDownloadFolders;
  // Folder iteration has no fixed order, so a copy is sorted before the comparison. "stale" must
  // be gone: the list is rebuilt from disk, not added to.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"1_0_2", "1_0_3"}));
  EXPECT_EQ(context().launcherVersion.Get(), "2_0_5");
  EXPECT_EQ(context().localGameVersion.Get(), "10077_0_1");
}

TEST_F(WorkerLifecycleTest, StopEndsTheChainWithExitDropsThePreDownloadAndTheMaps) {
  int stopDownloads = 0;
  context().workerServices.stopDownloads = [&stopDownloads] { ++stopDownloads; };
  context().StartWorker();
  context().ChangeState(Make("chain", StateTypeId::DownloadFiles));
  context().SetPreDownloadState(Make("pre", StateTypeId::PreDownload));
  // A key that is not among the worker's own maps; the stop has to remove only those and leave
  // this one, hence the size of 1 below.
  context().versionMaps["someone else's"] = {};
  // Entering the states may already have logged events; clearing here leaves only what StopWorker
  // causes.
  log_->clear();

  context().StopWorker();

  EXPECT_EQ(stopDownloads, 1);
  // The chain hears its end; the pre-download is only deleted.
  EXPECT_EQ(*log_, (Log{"chain.Exit(null)", "chain.deleted", "pre.deleted"}));
  EXPECT_EQ(context().CurrentState(), nullptr);
  // The published view has to be cleared along with the state itself, or its readers would still
  // see a state that has been deleted.
  EXPECT_FALSE(context().currentStateView.Read().present);
  EXPECT_EQ(context().PreDownloadStateSlot(), nullptr);
  EXPECT_EQ(context().versionMaps.size(), 1u);
  EXPECT_TRUE(context().versionMaps.contains("someone else's"));
}

// The state the factory makes counts its ticks; the log is read only after
// the worker has stopped.
TEST_F(WorkerLifecycleTest, TheFirstTickStartsTheLauncherChainOnceAndLaterTicksDriveIt) {
  // The counters are atomic because the worker thread raises them while this thread polls. The
  // vector of modes has no such protection and is read only after the worker has stopped.
  std::atomic<int> made{0};
  std::atomic<int> ticks{0};
  std::vector<StateMode> modes;
  context().workerServices.makePrepareState = [&](StateMode mode) -> std::unique_ptr<State> {
    ++made;
    modes.push_back(mode);
    return Make("prepare", StateTypeId::Prepare);
  };
  context().workerServices.processDownloads = [&ticks] { ++ticks; };
  {
    // The worker lives in an inner scope, so it is gone before the locals that the callbacks
    // capture by reference.
    MiscThread worker;
    ASSERT_TRUE(worker.Start());
    // The deadline turns a worker that never ticks into a failed check after ten seconds instead
    // of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ticks < 5 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.Stop();
  }
  // The count may be above 5, since the worker can tick again before Stop takes effect. The log is
  // therefore compared with the final count: seven ticks need seven "prepare.Process" entries.
  ASSERT_GE(ticks, 5);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(modes, std::vector<StateMode>{StateMode::LauncherFiles});
  // At least an enter, a process and a deletion are expected. The assertion also guards front and
  // back, which must not be called on an empty log.
  ASSERT_GE(log_->size(), 3u);
  EXPECT_EQ(log_->front(), "prepare.Enter(null)");
  // Made and entered in the first tick, processed in that and every later one.
  EXPECT_EQ(std::count(log_->begin(), log_->end(), "prepare.Process"), ticks.load());
  EXPECT_EQ(log_->back(), "prepare.deleted");
}

}  // namespace
}  // namespace coretest
