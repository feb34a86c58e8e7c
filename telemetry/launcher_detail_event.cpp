// The launcher detail event.
#include "core/text/json_text.h"
#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_values.h"

namespace {

// The ids are compared as text. For other ids the speed, size and download time arguments are
// ignored: the "13" sent after the public address reply passes "0" for each, and none appears in
// the body.
bool CarriesSpeed(const std::string& actionId) {
  return actionId == "15" || actionId == "17" || actionId == "22";
}

}  // namespace

std::string BuildLauncherDetail(const TelemetryReading& reading, const std::string& actionId,
                                const std::string& speed, const std::string& size,
                                const std::string& downloadTime) {
  Json::Value body(Json::objectValue);
  body["action_id"] = actionId;
  body["channel"] = reading.gid;
  // An unknown country leaves the member out rather than sending an empty text.
  if (!reading.facts.country.empty()) body["country"] = reading.facts.country;
  body["cpu"] = reading.facts.processorName;
  body["download_game_version"] = reading.remoteGameVersion;
  SetEventMoment(body, reading.now);
  body["game_id"] = kTelemetryGameId;
  body["game_version"] = reading.localGameVersion;
  // The same hash as "machine_guid" below; both members come from one fact, so they cannot differ.
  body["idfa"] = reading.facts.machineGuid;
  body["install_package_type"] = reading.installPackageType;
  body["ip"] = reading.publicIp;
  body["language"] = reading.language;
  body["log_type"] = "nvrolepclauncherdetail";
  body["machine_guid"] = reading.facts.machineGuid;
  body["pkg"] = kTelemetryPackageId;
  body["system_type"] = "win";
  body["system_ver"] = reading.facts.windowsVersion;
  if (CarriesSpeed(actionId)) {
    body["download_time"] = downloadTime;
    // The highest and lowest speeds are the engine's statistics when the worker takes the reading,
    // while speed, size and download time are the caller's texts, fixed when the event was posted.
    body["highest_speed"] = MegabytesPerSecondText(reading.highestSpeed);
    body["lowest_speed"] = MegabytesPerSecondText(reading.lowestSpeed);
    body["lowest_speed_location"] = reading.lowestSpeedFile;
    body["size"] = size;
    body["speed"] = speed;
  }
  return JsonToCompactText(body);
}
