// The settings event.
#include "core/text/json_text.h"
#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_values.h"

std::string BuildSettingsEvent(const TelemetryReading& reading, const std::string& ifAutostart,
                               const std::string& closeSet, int32_t installLimit,
                               int32_t preInstallLimit) {
  Json::Value body(Json::objectValue);
  // Left out when empty, so the reader can tell an unchanged setting from a changed one.
  if (!closeSet.empty()) body["close_set"] = closeSet;
  SetEventMoment(body, reading.now);
  body["game_id"] = kTelemetryGameId;
  if (!ifAutostart.empty()) body["if_autostart"] = ifAutostart;
  body["install_package_type"] = reading.installPackageType;
  // Both limits go out in every settings event, changed or not, zero included, and as decimal text
  // rather than JSON numbers.
  body["install_speed_limit"] = std::to_string(installLimit);
  body["language"] = reading.language;
  body["log_type"] = "nvrolepcstartersetting";
  body["machine_guid"] = reading.facts.machineGuid;
  body["pc_id"] = reading.facts.deviceId;
  body["pre_install_speed_limit"] = std::to_string(preInstallLimit);
  // JsonCpp keeps an object's members sorted by name, so the order of the assignments above does
  // not affect the text.
  return JsonToCompactText(body);
}
