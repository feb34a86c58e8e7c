// The update pipeline without a window: a fresh launcher folder as the
// working folder (with a game folder inside), a fresh context wired to the
// fake servers, the real worker thread (MiscThread with its 2 ms tick, the
// download engine, telemetry and the update states installed as the
// launcher installs them) and the test's own thread as thread 0 with a
// recording main window. Waits pump thread 0.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/disk_space_check.h"
#include "core/launcher_context.h"
#include "core/misc_thread.h"
#include "core/scratch_folder.h"
#include "core/thread_ids.h"
#include "fake_update_servers.h"
#include "recording_main_window.h"

namespace updtest {

class PipelineHarness {
 public:
  explicit PipelineHarness(FakeUpdateServers& servers);
  ~PipelineHarness();
  PipelineHarness(const PipelineHarness&) = delete;
  PipelineHarness& operator=(const PipelineHarness&) = delete;

  // The worker starts; its first tick begins the launcher chain.
  void Start();
  // The worker ends as at the launcher's exit: transfers cancelled, side
  // files kept, the current state exited.
  void Stop();

  // Pumps thread 0 until the condition holds or the time-out passes.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
  // The current state has this type (and, when given, this mode).
  bool WaitForState(StateTypeId type, std::chrono::milliseconds timeout = std::chrono::seconds(15));
  bool WaitForState(StateTypeId type, StateMode mode,
                    std::chrono::milliseconds timeout = std::chrono::seconds(15));
  void PumpUi() { uiLoop_->RunUntilIdle(); }

  // Runs fn on the worker and returns its result.
  template <typename Fn>
  auto OnWorker(Fn fn) -> decltype(fn()) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto future = task.get_future();
    nbase::PostTaskToThread(kWorkerThread, [&task] { task(); });
    return future.get();
  }
  // A copy of the current state's failure texts, taken on the worker.
  struct Failure {
    int32_t code = 0;
    std::string text, detail, extra;
  };
  Failure CurrentFailure();

  void StartGameCheck() { context().StartGameCheck(false, true); }

  LauncherContext& context() { return LauncherContext::Instance(); }
  RecordingMainWindow& window() { return window_; }
  const std::string& folder() const { return folder_.path(); }
  const std::string& gameFolder() const { return gameFolder_; }
  std::string LauncherFile(const std::string& name) const { return folder_ / name; }
  std::string GameFile(const std::string& name) const { return gameFolder_ + "/" + name; }

 private:
  FakeUpdateServers& servers_;
  coretest::ScratchFolder folder_;
  std::string gameFolder_;
  std::unique_ptr<nbase::MessageLoop> uiLoop_;
  RecordingMainWindow window_;
  std::unique_ptr<MiscThread> worker_;
  FreeSpaceQuery previousQuery_;
};

// File helpers for the scenarios.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);

}  // namespace updtest
