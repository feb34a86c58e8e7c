// The start and end order of the two threads, with recording services.
#include "core/startup/main_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"
#include "scratch_folder.h"

namespace coretest {
namespace {

class EventLog {
 public:
  void Add(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  int Count(const std::string& event) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(events_.begin(), events_.end(), event));
  }
  // Position of the first occurrence, or -1.
  int IndexOf(const std::string& event) {
    std::lock_guard lock(mutex_);
    auto found = std::find(events_.begin(), events_.end(), event);
    return found == events_.end() ? -1 : static_cast<int>(found - events_.begin());
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// Starts the window side: checks that the worker already runs, then lets
// the UI loop end after a few worker ticks.
class StartupUiHost : public UiHost {
 public:
  StartupUiHost(EventLog& log, nbase::FrameworkThread& thread) : log_(log), thread_(thread) {}

  bool SendToWindow(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return true; }
  bool ShowMsgBox(MsgBoxRequest) override { return true; }
  bool ShowOptionsBox(WindowHandle, OptionsBoxRequest) override { return true; }

  bool StartKit(const std::string& languageCode) override {
    log_.Add("ui.StartKit:" + languageCode);
    return true;
  }
  void Start() override {
    log_.Add("ui.Start");
    workerTakesPosts = nbase::PostTaskToThread(kWorkerThread, [] {});
    // Ticks arrive while the UI thread is still in its start-up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (log_.Count("tick") < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ticksDuringStart = log_.Count("tick");
    thread_.Quit();
  }
  void Shutdown() override { log_.Add("ui.Shutdown"); }

  bool workerTakesPosts = false;
  int ticksDuringStart = 0;

 private:
  EventLog& log_;
  nbase::FrameworkThread& thread_;
};

TEST(MainThreadTest, WorkerRunsBeforeTheUiStartsAndStopsAfterRunningIsCleared) {
  ScratchFolder folder;
  folder.EnterAsWorkingFolder();
  LauncherContext::ResetForTesting();
  LauncherContext& context = LauncherContext::Instance();
  EventLog log;
  std::atomic<bool> running{true};
  context.workerServices.initDownloads = [&log] { log.Add("initDownloads"); };
  context.workerServices.processDownloads = [&log] { log.Add("tick"); };
  context.workerServices.clearRunning = [&log, &running] {
    running = false;
    log.Add("clearRunning");
  };
  // The worker's end sees running already cleared: transfers abort first.
  context.workerServices.stopDownloads = [&log, &running] {
    log.Add(running ? "stopDownloads(running)" : "stopDownloads");
  };

  {
    MainThread mainThread;
    StartupUiHost ui(log, mainThread);
    context.uiHost = &ui;
    mainThread.Run();
    context.uiHost = nullptr;

    EXPECT_TRUE(ui.workerTakesPosts);
    EXPECT_GE(ui.ticksDuringStart, 3);
  }

  EXPECT_LT(log.IndexOf("initDownloads"), log.IndexOf("ui.Start"));
  // The kit starts with the settings' language before the main window.
  EXPECT_LT(log.IndexOf("ui.StartKit:" + context.settings.Get().languageCode),
            log.IndexOf("ui.Start"));
  EXPECT_LT(log.IndexOf("ui.Shutdown"), log.IndexOf("clearRunning"));
  EXPECT_LT(log.IndexOf("clearRunning"), log.IndexOf("stopDownloads"));
  EXPECT_EQ(log.Count("stopDownloads(running)"), 0);
  // Both ids are free again, and the download record was written.
  EXPECT_FALSE(nbase::PostTaskToThread(kWorkerThread, [] {}));
  EXPECT_FALSE(nbase::PostTaskToThread(kUiThread, [] {}));
  EXPECT_TRUE(std::filesystem::exists("save/Log.json"));
  EXPECT_TRUE(std::filesystem::exists("save/EnvConfig.json"));
  LauncherContext::ResetForTesting();
}

}  // namespace
}  // namespace coretest
