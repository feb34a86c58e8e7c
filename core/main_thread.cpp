#include "core/main_thread.h"

#include "base/repeated_task.h"
#include "base/thread_registry.h"
#include "core/launcher_context.h"
#include "core/thread_ids.h"
#include "core/window_messages.h"

namespace {

constexpr auto kUiTick = nbase::TimeDelta::FromMicroseconds(500000);

}  // namespace

MainThread::MainThread(PumpFactory makePump)
    : nbase::FrameworkThread("MainThread", std::move(makePump)) {}

MainThread::~MainThread() { Stop(); }

void MainThread::Init() {
  LauncherContext& context = LauncherContext::Instance();
  context.LoadConfig();
  nbase::RegisterThread(kUiThread);

  // Start returns once MiscThread::Init has run: from here on the worker is
  // registered and ticking.
  miscThread_ = std::make_unique<MiscThread>();
  miscThread_->Start();

  context.LoadCommonConfig();
  nbase::PostRepeatedTask(kUiThread, ToWeakCallback([this] { UiTickTask(); }), kUiTick, -1);
  if (context.uiHost != nullptr) context.uiHost->Start();
}

void MainThread::Cleanup() {
  LauncherContext& context = LauncherContext::Instance();
  if (context.uiHost != nullptr) context.uiHost->Shutdown();

  // Clearing running first makes transfers and requests in flight abort, so
  // the worker's loop can end.
  if (context.workerServices.clearRunning) context.workerServices.clearRunning();
  if (miscThread_) {
    miscThread_->Stop();
    miscThread_.reset();
  }
  // The worker has stopped: its last words on the download record are in.
  context.WriteDownloadLog();
  nbase::UnregisterThread();
}

void MainThread::UiTickTask() { LauncherContext::Instance().NotifyMain(LM_UI_TICK, 0, 0); }
