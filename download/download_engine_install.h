// Wires the launcher's download engine into the context's worker services
// (start, every worker tick, end, clearing the running flag, speed-limit
// changes) and its messages to the main window. Called once at start-up,
// before the threads start.
#pragma once

class LauncherContext;

void InstallDownloadEngine(LauncherContext& context);
