// The five telemetry posters: UI clicks, launcher details, launcher events,
// settings changes and attribution events.
//
// Threads: any thread may call a poster; it copies its arguments and posts
// the builder to the worker (thread 1). Before the worker runs or after it
// stopped, the event is lost.
#pragma once

#include <cstdint>
#include <string>

void SendUiClickEvent(const std::string& uitype, const std::string& action);
void SendLauncherDetail(const std::string& actionId, const std::string& speed,
                        const std::string& size, const std::string& downloadTime);
void SendAdjustEvent(const std::string& eventName, const std::string& value1,
                     const std::string& value2, const std::string& value3);
// now sends at once; otherwise the body waits for the idle state's drain.
void SendLauncherEvent(const std::string& printInfo, const std::string& speed,
                       const std::string& size, const std::string& actionType,
                       const std::string& step, bool now);
void SendSettingsEvent(const std::string& ifAutostart, const std::string& closeSet,
                       int32_t installLimit, int32_t preInstallLimit);
