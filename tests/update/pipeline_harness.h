// The update pipeline without a window: a fresh launcher folder as the
// working folder (with a game folder inside), a fresh context wired to the
// fake servers, the real worker thread (MiscThread with its 2 ms tick, the
// download engine, telemetry and the update states installed as the
// launcher installs them) and the test's own thread as thread 0 with a
// recording main window. The loops run on a manual clock that the harness
// steps one worker tick at a time, so no period of the resting state comes
// due and every state a chain passes through is seen.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/scratch_folder.h"
#include "core/settings/disk_space_check.h"
#include "core/startup/misc_thread.h"
#include "core/startup/thread_ids.h"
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

  // One worker tick (the clock moves 2 ms and the tick has run when this
  // returns), then thread 0's due tasks.
  void Step();
  // Steps until the condition holds or the (real) time-out passes.
  bool StepUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
  // The current state has this type.
  bool WaitForState(StateTypeId type, std::chrono::milliseconds timeout = std::chrono::seconds(15));
  // Runs start (which begins a chain), then steps until the chain rests in
  // EnterGameState or ExceptionState, and gives the type it rests in.
  StateTypeId RunChain(const std::function<void()>& start,
                       std::chrono::milliseconds timeout = std::chrono::seconds(15));
  StateTypeId RunGameCheck() {
    return RunChain([this] { context().StartGameCheck(false, true); });
  }
  StateSnapshot Current() { return context().currentStateView.Read(); }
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

  LauncherContext& context() { return LauncherContext::Instance(); }
  RecordingMainWindow& window() { return window_; }
  const std::string& folder() const { return folder_.path(); }
  const std::string& gameFolder() const { return gameFolder_; }
  std::string LauncherFile(const std::string& name) const { return folder_ / name; }
  std::string GameFile(const std::string& name) const { return gameFolder_ + "/" + name; }

 private:
  FakeUpdateServers& servers_;
  nbase::ManualClock clock_;
  nbase::Clock* previousClock_ = nullptr;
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
