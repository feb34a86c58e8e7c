// The attribution query and its value encoding.
#include <string>
#include <utility>
#include <vector>

#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_values.h"

namespace {

// Tests fixed ASCII ranges instead of calling isalnum, so the locale cannot widen the set and a
// byte from 0x80 up is escaped in every case.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Exact, case-sensitive match. For other events the caller's three values are dropped: the
// "click_launch_start_open" event passes "0" three times and none of them reaches the query.
bool CarriesValues(const std::string& eventName) {
  return eventName == "click_launch_pause_game" || eventName == "download_game_finish" ||
         eventName == "update_game_finish";
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and the shift below would index
    // before kHex. As unsigned, 0xE4 gives 14 and 4, so "%E4".
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0f];
    }
  }
  return encoded;
}

std::string BuildAdjustQuery(const TelemetryReading& reading, const std::string& eventName,
                             const std::string& value1, const std::string& value2,
                             const std::string& value3) {
  // A vector of pairs, not a map, so the pairs go out in the order written here.
  const std::vector<std::pair<const char*, std::string>> head = {
      {"activity_kind", "pc_starter"},
      {"install_package_type", reading.installPackageType},
      {"uuid", reading.facts.machineGuid},
      {"gid", reading.gid},
      {"app_version", reading.localGameVersion},
      {"app_id", kTelemetryPackageId},
      {"app_name", kTelemetryPackageId},
      {"package_name", kTelemetryPackageId},
      {"created_at", std::to_string(static_cast<long long>(reading.now))},
      {"store", "pc"},
      {"game_id", "_ZEB_GAME_TW"},
      {"ip_address", reading.publicIp},
      {"language", reading.language},
      {"os_version", reading.facts.windowsVersion},
      {"event_name", eventName},
  };
  std::string query;
  // Only the value is encoded. The name goes in raw, so it must be a literal made of unreserved
  // characters. Each pair leaves a trailing '&' for the next one.
  const auto add = [&query](const char* name, const std::string& value) {
    query += name;
    query += '=';
    query += PercentEncode(value);
    query += '&';
  };
  for (const auto& [name, value] : head) add(name, value);
  if (CarriesValues(eventName)) {
    add("event_value1", value1);
    add("event_value2", value2);
    add("event_value3", value3);
  }
  // Added by hand as the last pair, because add would leave a '&' at the end of the query. A new
  // pair belongs above this line.
  query += "cpu_type=" + PercentEncode(reading.facts.cpuType);
  return query;
}
