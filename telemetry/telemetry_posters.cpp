// Each poster copies its arguments into a task for the worker, which takes
// the reading there, builds the text and hands it to the engine's
// transport: queued for the idle state's drain, or sent at once.
#include "telemetry/telemetry_posters.h"

#include <exception>
#include <utility>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"
#include "download/download_manager.h"
#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_environment.h"

namespace {

// send(reading, engine) runs on the worker; when the worker is not running
// the post fails and the event is lost.
template <typename Send>
void PostToWorker(Send send) {
  nbase::PostTaskToThread(kWorkerThread, [send = std::move(send)] {
    nbase::AssertOnThread(kWorkerThread);
    try {
      const TelemetryEnvironment& environment = Telemetry();
      DownloadManager& engine = environment.Engine();
      send(TakeTelemetryReading(LauncherContext::Instance(), engine, environment), engine);
    } catch (const std::exception&) {
      // A telemetry event that cannot be built is dropped like one that
      // cannot be sent.
    }
  });
}

}  // namespace

void SendUiClickEvent(const std::string& uitype, const std::string& action) {
  PostToWorker([uitype, action](const TelemetryReading& reading, DownloadManager& engine) {
    engine.Post(BuildUiClickEvent(reading, uitype, action), engine.trackUrl, false);
  });
}

void SendLauncherDetail(const std::string& actionId, const std::string& speed,
                        const std::string& size, const std::string& downloadTime) {
  PostToWorker([actionId, speed, size, downloadTime](const TelemetryReading& reading,
                                                     DownloadManager& engine) {
    engine.PostJson(BuildLauncherDetail(reading, actionId, speed, size, downloadTime),
                    engine.trackUrl);
  });
}

void SendAdjustEvent(const std::string& eventName, const std::string& value1,
                     const std::string& value2, const std::string& value3) {
  PostToWorker([eventName, value1, value2, value3](const TelemetryReading& reading,
                                                   DownloadManager& engine) {
    engine.Post(BuildAdjustQuery(reading, eventName, value1, value2, value3),
                engine.GetAttributionUrl(), true);
  });
}

void SendLauncherEvent(const std::string& printInfo, const std::string& speed,
                       const std::string& size, const std::string& actionType,
                       const std::string& step, bool now) {
  PostToWorker([printInfo, speed, size, actionType, step, now](const TelemetryReading& reading,
                                                               DownloadManager& engine) {
    engine.Post(BuildLauncherEvent(reading, printInfo, speed, size, actionType, step),
                engine.trackUrl, now);
  });
}

void SendSettingsEvent(const std::string& ifAutostart, const std::string& closeSet,
                       int32_t installLimit, int32_t preInstallLimit) {
  PostToWorker([ifAutostart, closeSet, installLimit, preInstallLimit](
                   const TelemetryReading& reading, DownloadManager& engine) {
    engine.Post(BuildSettingsEvent(reading, ifAutostart, closeSet, installLimit, preInstallLimit),
                engine.trackUrl, false);
  });
}
