#include "update/apply_update_state.h"

#include <memory>

#include "base/thread_registry.h"
#include "core/launcher_context.h"
#include "core/thread_ids.h"
#include "update/enter_game_state.h"

ApplyUpdateState::ApplyUpdateState(StateMode stateMode) : State(stateMode) {}

void ApplyUpdateState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  result = 1;
}

void ApplyUpdateState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext::Instance().ChangeState(std::make_unique<EnterGameState>());
}

void ApplyUpdateState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  totalFiles = 0;
  workList.clear();
}

void ApplyUpdateState::ApplyLauncherFiles() {}

void ApplyUpdateState::ApplyGameFilesSlice() {}

void EnterGameAfterSkinReload() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext::Instance().ChangeState(std::make_unique<EnterGameState>());
}
