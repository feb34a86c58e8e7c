#include "update/pre_download_state.h"

#include "base/thread_registry.h"
#include "core/launcher_context.h"
#include "core/thread_ids.h"
#include "core/window_messages.h"

namespace {

constexpr intptr_t kPreDownloadViewNone = 0;

}  // namespace

void PreDownloadState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  step = PreDownloadStep::Query;
  result = 1;
}

void PreDownloadState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  if (context.PreDownloadStateSlot() != this) return;
  step = PreDownloadStep::None;
  context.preDownloadWanted = false;
  context.NotifyMain(LM_PREDLC_VIEW, kPreDownloadViewNone, 0);
  Exit(nullptr);
  context.SetPreDownloadState(nullptr);
}

void PreDownloadState::Exit(State* /*next*/) {
  step = PreDownloadStep::None;
  pendingFiles = 0;
  result = 0;
}
