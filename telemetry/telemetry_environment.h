// Where telemetry gets what is not in the context: the machine's facts, the
// clock, the local address and the engine that carries the events. The
// launcher keeps the defaults; tests replace them before any event is
// posted. Set before the worker starts, read on the worker.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "telemetry/telemetry_reading.h"

class DownloadManager;

struct TelemetryEnvironment {
  std::function<TelemetryFacts(const std::string& gamePath)> readFacts = ReadTelemetryFacts;
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  std::function<std::string()> localIpv4;  // empty: GetLocalIpv4
  DownloadManager* engine = nullptr;       // null: the launcher's engine

  DownloadManager& Engine() const;
  std::string LocalIpv4() const;
};

TelemetryEnvironment& Telemetry();
