// The start and end order of the two threads, with recording services.
#include "core/startup/main_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/fake_key_store.h"
#include "core/fontconfig_sandbox.h"
#include "core/fonts/font_tables.h"
#include "core/scoped_env.h"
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

// Quits at once after marking a font update as waiting, as the launcher's
// own update does while the launcher runs.
class FontUpdateUiHost : public UiHost {
 public:
  explicit FontUpdateUiHost(nbase::FrameworkThread& thread) : thread_(thread) {}

  bool SendToWindow(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return true; }
  bool ShowMsgBox(MsgBoxRequest) override { return true; }
  bool ShowOptionsBox(WindowHandle, OptionsBoxRequest) override { return true; }
  void Start() override {
    LauncherContext::Instance().fontUpdatePending = true;
    thread_.Quit();
  }

 private:
  nbase::FrameworkThread& thread_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stand-in launcher.exe is a script, so its copy (the helper) writes
// down the arguments it was started with.
TEST(MainThreadTest, AWaitingFontUpdateTakesTheFontsOutAndStartsTheHelper) {
  ScratchFolder folder;
  folder.EnterAsWorkingFolder();
  ScopedEnv env;
  env.PointHomeAt(folder / "home");
  env.Set("XDG_CACHE_HOME", folder / "home/.cache");
  env.Set("FONTCONFIG_FILE", WriteFontconfigSandbox(folder.path()));
  const std::string fonts = folder / "home/.local/share/fonts";
  std::filesystem::create_directories(fonts);
  std::ofstream(fonts + "/LomaN.ttf") << "the user's own Loma";
  std::ofstream("launcher.exe")
      << "#!/bin/sh\nfor word in \"$@\"; do printf '[%s]\\n' \"$word\"; done > words.tmp\n"
         "mv words.tmp words.txt\n";
  std::filesystem::permissions("launcher.exe", std::filesystem::perms(0755));

  LauncherContext::ResetForTesting();
  LauncherContext& context = LauncherContext::Instance();
  FakeKeyStore store;
  context.keyStore = &store;
  {
    MainThread mainThread;
    FontUpdateUiHost ui(mainThread);
    context.uiHost = &ui;
    mainThread.Run();
    context.uiHost = nullptr;
  }
  context.keyStore = nullptr;

  // The start put the five fonts in place; the end took them out again.
  EXPECT_TRUE(std::filesystem::is_directory(fonts + "/zeb-launcher"));
  for (size_t i = 0; i < kFontCount; ++i) {
    EXPECT_FALSE(std::filesystem::exists(fonts + "/zeb-launcher/" + std::string(FontFiles[i])))
        << FontFiles[i];
    EXPECT_FALSE(store.ReadString(std::string(kFontRegistryKey), std::string(FontRegistryNames[i])))
        << FontRegistryNames[i];
  }
  EXPECT_EQ(ReadAll(fonts + "/LomaN.ttf"), "the user's own Loma");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists("words.txt") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // No new launcher and no program: source, target and program are empty;
  // the last word is this process's id, for the helper to wait on.
  EXPECT_EQ(ReadAll("words.txt"), "[replace]\n[]\n[]\n[]\n[" + std::to_string(getpid()) + "]\n");
  LauncherContext::ResetForTesting();
}

}  // namespace
}  // namespace coretest
