#include "update/enter_game_state.h"

#include "base/thread_registry.h"
#include "core/thread_ids.h"

EnterGameState::EnterGameState() : State(StateMode::GameFiles) {}

void EnterGameState::Enter(State* /*previous*/) { nbase::AssertOnThread(kWorkerThread); }

void EnterGameState::Process() { nbase::AssertOnThread(kWorkerThread); }

void EnterGameState::OnHttpResponse(int /*code*/, const std::string& /*url*/,
                                    const uint8_t* /*body*/, int /*length*/,
                                    const std::string& /*message*/) {
  nbase::AssertOnThread(kWorkerThread);
}

void ConfirmLauncherUpdate(int /*answer*/) {}

void ConfirmForcedLauncherUpdate(int /*answer*/) {}
