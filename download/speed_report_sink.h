// Where the engine's speed and pause reports go: the telemetry layer
// implements it and installs it on the engine; without one the reports are
// dropped. Called on the worker thread.
#pragma once

#include <string>

class SpeedReportSink {
 public:
  virtual ~SpeedReportSink() = default;
  // A launcher event: the print info, speed (MB/s), size (GB), action type,
  // step; now sends at once instead of queuing.
  virtual void SendLauncherEvent(const std::string& printInfo, const std::string& speed,
                                 const std::string& size, const std::string& actionType,
                                 const std::string& step, bool now) = 0;
  // A detail event with the action id and three value texts.
  virtual void SendLauncherDetail(const std::string& actionId, const std::string& first,
                                  const std::string& second, const std::string& third) = 0;
  // An attribution event with its name and three value texts.
  virtual void SendAdjustEvent(const std::string& eventName, const std::string& first,
                               const std::string& second, const std::string& third) = 0;
};
