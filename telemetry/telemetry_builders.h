// The builders of the five event kinds: each turns its poster's arguments
// and one reading into the text that goes out, a compact JSON body or the
// attribution query. Pure functions; any thread, though the posters run
// them on the worker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "telemetry/telemetry_reading.h"

std::string BuildUiClickEvent(const TelemetryReading& reading, const std::string& uitype,
                              const std::string& action);

// The speed members are present only for the action ids that carry a
// finished or paused download: "15", "17" and "22".
std::string BuildLauncherDetail(const TelemetryReading& reading, const std::string& actionId,
                                const std::string& speed, const std::string& size,
                                const std::string& downloadTime);

std::string BuildLauncherEvent(const TelemetryReading& reading, const std::string& printInfo,
                               const std::string& speed, const std::string& size,
                               const std::string& actionType, const std::string& step);

// "1" the game plays (or is being started) while a newer pre-download
// waits, "0" it waits unused, "-1" there is none to speak of.
std::string IfInstallPlayValue(const TelemetryReading& reading, bool launching);

// Empty ifAutostart or closeSet leaves its member out: nothing changed.
std::string BuildSettingsEvent(const TelemetryReading& reading, const std::string& ifAutostart,
                               const std::string& closeSet, int32_t installLimit,
                               int32_t preInstallLimit);

// The attribution query, every value percent-encoded, so no value can add
// a pair of its own.
std::string BuildAdjustQuery(const TelemetryReading& reading, const std::string& eventName,
                             const std::string& value1, const std::string& value2,
                             const std::string& value3);

// RFC 3986: unreserved bytes as they are, every other byte as "%XX".
std::string PercentEncode(std::string_view text);
