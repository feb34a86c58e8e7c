#include "telemetry/telemetry_environment.h"

#include "core/machine/local_ipv4.h"
#include "download/download_manager.h"

DownloadManager& TelemetryEnvironment::Engine() const {
  return engine != nullptr ? *engine : DownloadManager::GetInstance();
}

std::string TelemetryEnvironment::LocalIpv4() const {
  return localIpv4 ? localIpv4() : GetLocalIpv4();
}

TelemetryEnvironment& Telemetry() {
  static TelemetryEnvironment environment;
  return environment;
}
