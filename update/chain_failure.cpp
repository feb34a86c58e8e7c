/*
 * Chooses the next state from the failed one's mode alone and hands it over as the final step, so
 * that failed is still readable while its successor is built.
 */
#include "update/chain_failure.h"

#include <memory>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"
#include "update/enter_game_state.h"
#include "update/exception_state.h"

void ChangeStateOnFailure(const State& failed) {
  nbase::AssertOnThread(kWorkerThread);
  std::unique_ptr<State> next;
  if (failed.mode == StateMode::LauncherFiles) {
    // The error code and texts are dropped on this branch.
    next = std::make_unique<EnterGameState>();
  } else {
    next = std::make_unique<ExceptionState>(failed.errorCode, failed.errorText, failed.errorDetail,
                                            true, failed.extraText);
  }
  LauncherContext::Instance().ChangeState(std::move(next));
}
