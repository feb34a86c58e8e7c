// Wires the update pipeline into the launcher context: the worker makes its
// chain states and the pre-download machine through these. Called once at
// start-up, before the threads start.
#pragma once

class LauncherContext;
class State;

void InstallUpdatePipeline(LauncherContext& context);

// A chain state from PrepareState to ApplyUpdateState is current: the chain
// resets the engine's transfers then, so no pre-download may start.
bool BlocksPreDownload(const State* current);
