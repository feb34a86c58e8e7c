// The pieces several telemetry kinds share: the fixed ids, speeds and
// sizes in their reported units, ASCII lower-casing and the event's date
// and time members. Pure functions; any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <ctime>
#include <string>

inline constexpr char kTelemetryGameId[] = "10043";
inline constexpr char kTelemetryPackageId[] = "com.norvanegames.zeb.pc.tw";

std::string LowerAscii(std::string text);

// Bytes per second as MB/s, "%.3f"; the arithmetic is single precision,
// as the reports' readers expect (1e11 gives "95367.430").
std::string MegabytesPerSecondText(int64_t bytesPerSecond);

// Bytes as GiB, "%.3f", in single precision.
std::string GibibytesText(uint64_t bytes);

// "event_date" (UTC "YYYY-MM-DD") and "event_time" (date, blank, time).
void SetEventMoment(Json::Value& body, std::time_t now);
