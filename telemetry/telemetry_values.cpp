#include "telemetry/telemetry_values.h"

#include <cstdio>

#include "core/machine/machine_values.h"

namespace {

// The longest finite float has 39 digits before the point; with sign, point and three decimals
// that is 44 characters, so 64 bytes suffice.
std::string ThreeDecimals(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  return text;
}

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    // Only A to Z change; bytes of UTF-8 letters pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string MegabytesPerSecondText(int64_t bytesPerSecond) {
  // 0x1p-20f is 1/1048576, so 1572864 bytes per second give "1.500". Scaling by a power of two is
  // exact here; precision is lost in the cast to float.
  return ThreeDecimals(static_cast<float>(bytesPerSecond) * 0x1p-20f);
}

std::string GibibytesText(uint64_t bytes) {
  return ThreeDecimals(static_cast<float>(bytes) * 0x1p-30f);
}

void SetEventMoment(Json::Value& body, std::time_t now) {
  std::string date;
  std::string time;
  FormatUtcDateTimeAt(now, date, time);
  body["event_date"] = date;
  body["event_time"] = date + " " + time;
}
