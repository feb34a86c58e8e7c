// A fresh launcher folder (the working folder, with a game folder inside)
// and context for tests that drive one state at a time: the test's thread
// is thread 0 with a recording main window, a plain worker loop holds
// thread 1 (no tick: the test calls Enter and Process itself, on the
// worker), and the download engine runs there.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/language/language_strings.h"
#include "core/scratch_folder.h"
#include "core/settings/disk_space_check.h"
#include "core/startup/thread_ids.h"
#include "download/download_manager.h"
#include "pipeline_harness.h"
#include "recording_main_window.h"

namespace updtest {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.EnterAsWorkingFolder();
    gameFolder_ = folder_ / "game";
    std::filesystem::create_directories(folder_ / "save");
    std::filesystem::create_directories(folder_ / "update");
    std::filesystem::create_directories(folder_ / "exception");
    std::filesystem::create_directories(gameFolder_);
    uiLoop_ = std::make_unique<nbase::MessageLoop>();
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    LauncherContext::ResetForTesting();
    context().uiHost = &window_;
    context().mainWindow = 1;
    SettingsRecord settings;
    settings.gamePath = gameFolder_;
    context().settings.Set(settings);
    // Nothing of these tests may leave the machine: a refused port instead.
    context().overrides.trackUrl = "http://127.0.0.1:9/track/json_track";
    context().overrides.attributionUrl = "http://127.0.0.1:9/v1/adjust";
    context().overrides.publicIpUrl = "http://127.0.0.1:9/ip";
    context().overrides.gateUrls = {"http://127.0.0.1:9/"};
    previousQuery_ = DiskSpaceQuery();
    DiskSpaceQuery() = [this](const std::string&) { return std::optional<uint64_t>(freeSpace_); };
    LanguageStrings::GetInstance().LoadFromMemory(
        "STRING_ERROR_UPDATE = Update failed\n"
        "STRING_ERROR_UPDATE_FILE_OCCUPIED = Files are in use\n");

    std::promise<void> ready;
    worker_ = std::thread([this, &ready] {
      nbase::MessageLoop loop;
      workerLoop_ = &loop;
      nbase::RegisterThread(kWorkerThread);
      ready.set_value();
      loop.Run();
    });
    ready.get_future().wait();
    OnWorker([] {
      DownloadManager& engine = DownloadManager::GetInstance();
      engine.timeouts.probeTotalMs = engine.timeouts.memoryTotalMs = 5000;
      engine.timeouts.getTotalMs = engine.timeouts.postTotalMs = 5000;
      engine.Init();
      engine.gateUrls.clear();
      engine.cdnUrls.clear();
      return 0;
    });
  }

  void TearDown() override {
    OnWorker([] {
      LauncherContext::Instance().ChangeState(nullptr);
      LauncherContext::Instance().SetPreDownloadState(nullptr);
      DownloadManager::GetInstance().Shutdown();
      return 0;
    });
    nbase::PostTaskToThread(kWorkerThread, [this] { workerLoop_->Quit(); });
    worker_.join();
    PumpUi();
    uiLoop_.reset();
    LauncherContext::ResetForTesting();
    DiskSpaceQuery() = previousQuery_;
    LanguageStrings::GetInstance().Clear();
  }

  template <typename Fn>
  auto OnWorker(Fn fn) -> decltype(fn()) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto future = task.get_future();
    nbase::PostTaskToThread(kWorkerThread, [&task] { task(); });
    return future.get();
  }
  // Hands the state to ChangeState on the worker, as a chain step would.
  void Become(std::unique_ptr<State> state) {
    OnWorker([&state] {
      LauncherContext::Instance().ChangeState(std::move(state));
      return 0;
    });
  }
  void ProcessCurrent() {
    OnWorker([] {
      if (State* state = LauncherContext::Instance().CurrentState()) state->Process();
      return 0;
    });
  }
  StateSnapshot Current() { return context().currentStateView.Read(); }
  void PumpUi() { uiLoop_->RunUntilIdle(); }

  LauncherContext& context() { return LauncherContext::Instance(); }
  VersionMap& Map(const std::string& key) { return context().versionMaps[key]; }
  std::string LauncherFile(const std::string& name) const { return folder_ / name; }
  std::string GameFile(const std::string& name) const { return gameFolder_ + "/" + name; }

  coretest::ScratchFolder folder_;
  std::string gameFolder_;
  RecordingMainWindow window_;
  uint64_t freeSpace_ = uint64_t{1} << 40;

 private:
  std::unique_ptr<nbase::MessageLoop> uiLoop_;
  nbase::MessageLoop* workerLoop_ = nullptr;
  std::thread worker_;
  FreeSpaceQuery previousQuery_;
};

}  // namespace updtest
