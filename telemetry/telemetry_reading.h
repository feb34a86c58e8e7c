// What a telemetry builder reads besides its own arguments: the machine's
// facts, the clock and the context's and engine's values, taken together on
// the worker when the builder runs, so builders are pure functions of it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

class DownloadManager;
class LauncherContext;
struct TelemetryEnvironment;

struct TelemetryFacts {
  std::string deviceId;
  std::string machineGuid;    // the app-specific hash, never the raw id
  std::string processorName;  // the registry form, for the JSON events
  std::string cpuType;        // the attribution query's processor name
  std::string windowsVersion;
  std::string productName;
  std::string country;  // empty when the locale names none
  bool gameRunning = false;
  std::optional<uint64_t> gameDriveFree;  // bytes free to the user
};

// This machine, now; gamePath names the drive whose space is reported.
TelemetryFacts ReadTelemetryFacts(const std::string& gamePath);

struct TelemetryReading {
  TelemetryFacts facts;
  std::time_t now = 0;
  // The context's values.
  std::string installPackageType;
  std::string gid;
  std::string publicIp;
  std::string language;        // the settings' language code
  std::string systemLanguage;  // the window kit's language code
  std::string gamePath;
  int32_t downloadSpeed = 0;
  std::string localGameVersion;
  std::string remoteGameVersion;
  std::string downloadGameVersion;
  std::string preDownloadVersion;
  // The engine's statistics.
  int64_t lowestSpeed = 0;
  int64_t highestSpeed = 0;
  std::string lowestSpeedFile;
};

// Reads the facts and the clock through the environment. Worker thread,
// where the engine's statistics are written.
TelemetryReading TakeTelemetryReading(const LauncherContext& context, const DownloadManager& engine,
                                      const TelemetryEnvironment& environment);
