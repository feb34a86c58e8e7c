// The UI click event.
#include "core/text/json_text.h"
#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_values.h"

// The only JSON event whose builder reads neither "language" nor "machine_guid"; the device id
// alone tells the machine.
std::string BuildUiClickEvent(const TelemetryReading& reading, const std::string& uitype,
                              const std::string& action) {
  Json::Value body(Json::objectValue);
  // Only the action is lower-cased; uitype goes out exactly as the caller wrote it.
  body["action"] = LowerAscii(action);
  SetEventMoment(body, reading.now);
  body["game_id"] = kTelemetryGameId;
  body["install_package_type"] = reading.installPackageType;
  body["log_type"] = "nvrolepcstarteruiclick";
  body["pc_id"] = reading.facts.deviceId;
  body["uitype"] = uitype;
  return JsonToCompactText(body);
}
