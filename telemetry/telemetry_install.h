// Wires telemetry into the launcher: the context's settings and launcher
// event slots and the download engine's speed reports. Called once at
// start-up, before the threads start.
#pragma once

class LauncherContext;
class SpeedReportSink;

void InstallTelemetry(LauncherContext& context);

// The sink InstallTelemetry puts on the launcher's engine: each report
// becomes the poster of its kind.
SpeedReportSink& PosterReportSink();
