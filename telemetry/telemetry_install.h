// Wires telemetry into the launcher: the context's settings and launcher
// event slots and the download engine's speed reports. Called once at
// start-up, before the threads start.
#pragma once

class LauncherContext;

void InstallTelemetry(LauncherContext& context);
