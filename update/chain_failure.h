// What a failed state of the update chain becomes: in the game chain an
// ExceptionState that shows the failure with a retry button; in the
// launcher chain an EnterGameState, since a failed self-update is not the
// player's business. Worker thread.
#pragma once

#include "core/context/state.h"

// Hands the successor to ChangeState; the failed state is deleted inside,
// so this is its caller's last act.
void ChangeStateOnFailure(const State& failed);
