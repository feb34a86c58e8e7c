#include "telemetry/telemetry_reading.h"

#include "core/context/launcher_context.h"
#include "core/language/kit_language.h"
#include "download/download_manager.h"
#include "telemetry/telemetry_environment.h"

TelemetryReading TakeTelemetryReading(const LauncherContext& context, const DownloadManager& engine,
                                      const TelemetryEnvironment& environment) {
  TelemetryReading reading;
  // One copy of the settings serves the whole reading, so path, language and speed limit come from
  // the same state.
  const SettingsRecord settings = context.settings.Get();
  // Calling an empty std::function would throw. Without a reader the facts keep their defaults:
  // empty texts, no running game, no free space.
  if (environment.readFacts) reading.facts = environment.readFacts(settings.gamePath);
  // Without a clock the time stays 0, which dates the event 1970-01-01.
  if (environment.clock) reading.now = environment.clock();
  reading.installPackageType = context.installPackageType;
  reading.gid = context.gid;
  reading.publicIp = context.publicIp.Get();
  reading.language = settings.languageCode;
  reading.systemLanguage = KitLanguageCode().Get();
  reading.gamePath = settings.gamePath;
  reading.downloadSpeed = settings.downloadSpeed;
  reading.localGameVersion = context.localGameVersion.Get();
  reading.remoteGameVersion = context.remoteGameVersion.Get();
  reading.downloadGameVersion = context.downloadGameVersion.Get();
  reading.preDownloadVersion = context.preDownloadVersion.Get();
  // Plain members read without a lock here, which ties this function to the thread that writes
  // them.
  reading.lowestSpeed = engine.lowestSpeed;
  reading.highestSpeed = engine.highestSpeed;
  reading.lowestSpeedFile = engine.lowestSpeedFile;
  return reading;
}
