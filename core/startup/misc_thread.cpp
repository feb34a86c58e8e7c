/*
 * Runs the launcher's periodic work on its own thread. Init registers the thread, starts the
 * worker side of LauncherContext and posts a repeated task; each tick then advances the current
 * state, the pre-download state and the downloads, in that order. Cleanup undoes this in reverse.
 * The services it calls are optional and are tested before use.
 */
#include "core/startup/misc_thread.h"

#include "base/repeated_task.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"

namespace {

constexpr auto kWorkerTick = nbase::TimeDelta::FromMicroseconds(2000);

}  // namespace

MiscThread::MiscThread() : nbase::FrameworkThread("MiscThread") {}

// Cleanup must run while this object is still a MiscThread.
MiscThread::~MiscThread() { Stop(); }

void MiscThread::Init() {
  // The tick below is posted to this thread by its id, so the id must be registered first.
  nbase::RegisterThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  context.StartWorker();
  context.stateMachineStarted = false;
  nbase::PostRepeatedTask(kWorkerThread, ToWeakCallback([this] { WorkerTickTask(); }), kWorkerTick,
                          -1);
}

void MiscThread::Cleanup() {
  LauncherContext::Instance().StopWorker();
  nbase::UnregisterThread();
}

void MiscThread::WorkerTickTask() {
  LauncherContext& context = LauncherContext::Instance();
  // Only the launcher's own chain starts by itself.
  if (!context.stateMachineStarted) {
    // Set even when makePrepareState is absent, so only the first tick after Init tries to start
    // the chain.
    context.stateMachineStarted = true;
    if (context.workerServices.makePrepareState) {
      context.ChangeState(context.workerServices.makePrepareState(StateMode::LauncherFiles));
    }
  }
  if (State* state = context.CurrentState()) state->Process();
  if (State* preDownload = context.PreDownloadStateSlot()) preDownload->Process();
  if (context.workerServices.processDownloads) context.workerServices.processDownloads();
}
