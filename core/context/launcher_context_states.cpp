// Replacing the current update state and filling the pre-download slot.
#include "core/context/launcher_context.h"

namespace {

// Modes count as equal when both are zero or both non-zero.
bool SameModeClass(StateMode a, StateMode b) {
  return (static_cast<int32_t>(a) == 0) == (static_cast<int32_t>(b) == 0);
}

}  // namespace

void LauncherContext::ChangeState(std::unique_ptr<State> next) {
  const int current = currentState ? static_cast<int>(currentState->TypeId()) : -1;
  const int incoming = next ? static_cast<int>(next->TypeId()) : -1;
  if (current == incoming) {
    // Both null, or a state of the same type and mode class: keep the one
    // that runs and drop the newcomer unseen.
    if (!currentState || !next || SameModeClass(currentState->mode, next->mode)) return;
  }
  if (currentState) currentState->Exit(next.get());
  std::unique_ptr<State> old = std::move(currentState);
  currentState = std::move(next);
  currentStateView.Publish(currentState.get());
  // The slot already holds the newcomer, so answers to requests made inside
  // Enter reach it; the old state lives until Enter has returned.
  if (currentState) currentState->Enter(old.get());
  old.reset();
}

void LauncherContext::SetPreDownloadState(std::unique_ptr<State> state) {
  preDownloadState = std::move(state);
  if (!preDownloadState) preDownloadStep = 0;
  preDownloadStateView.Publish(preDownloadState.get());
}
