/*
 * Constructing a state sets its mode and clears the context's errorShown flag.
 */
#include "core/state.h"

#include "core/launcher_context.h"

State::State() : State(StateMode::GameFiles) {}

State::State(StateMode stateMode) : mode(stateMode) {
  LauncherContext::Instance().errorShown = false;
}
