#include "telemetry/telemetry_install.h"

#include "core/context/launcher_context.h"
#include "download/download_manager.h"
#include "download/speed_report_sink.h"
#include "telemetry/telemetry_posters.h"

namespace {

// The engine's speed and pause reports become posted events.
class PostingSink final : public SpeedReportSink {
 public:
  // The leading :: in the body picks the free poster. Without it the name would find this member
  // and call itself without end.
  void SendLauncherEvent(const std::string& printInfo, const std::string& speed,
                         const std::string& size, const std::string& actionType,
                         const std::string& step, bool now) override {
    ::SendLauncherEvent(printInfo, speed, size, actionType, step, now);
  }
  // The three neutral texts become speed, size and download time, in that order.
  void SendLauncherDetail(const std::string& actionId, const std::string& first,
                          const std::string& second, const std::string& third) override {
    ::SendLauncherDetail(actionId, first, second, third);
  }
  // The three texts become the event values, which the query carries for certain event names only.
  void SendAdjustEvent(const std::string& eventName, const std::string& first,
                       const std::string& second, const std::string& third) override {
    ::SendAdjustEvent(eventName, first, second, third);
  }
};

}  // namespace

SpeedReportSink& PosterReportSink() {
  // A function static: built at the first call and kept until the program exits, so the pointer
  // given to the engine stays valid while the launcher runs.
  static PostingSink sink;
  return sink;
}

void InstallTelemetry(LauncherContext& context) {
  // Set on the launcher's own engine, not on one that tests put into the telemetry environment.
  DownloadManager::GetInstance().reportSink = &PosterReportSink();
  WorkerServices& services = context.workerServices;
  // The fields are passed by position. The first two share one parameter type and so do the two
  // limits, so a swapped pair would still compile.
  services.sendSettingsEvent = [](const SettingsEventArgs& event) {
    SendSettingsEvent(event.autostart, event.closeSetting, event.gameLimit, event.preDownloadLimit);
  };
  services.sendLauncherEvent = [](const std::string& printInfo, const std::string& speed,
                                  const std::string& size, const std::string& actionType,
                                  const std::string& step, bool now) {
    SendLauncherEvent(printInfo, speed, size, actionType, step, now);
  };
}
