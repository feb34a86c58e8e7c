// The launcher event, with its pre-install rule.
#include "core/text/json_text.h"
#include "core/versions/version_text.h"
#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_values.h"

// Needs a pre-download version that compares as Newer; an empty one or another comparison result
// gives "-1". The caller passes launching because the game being started need not show up as a
// running process yet.
std::string IfInstallPlayValue(const TelemetryReading& reading, bool launching) {
  if (reading.preDownloadVersion.empty()) return "-1";
  const VersionCompare newer = CompareVersions(reading.preDownloadVersion, reading.localGameVersion,
                                               reading.remoteGameVersion);
  if (newer != VersionCompare::Newer) return "-1";
  // The || binds before the ?:, so either a launch or a running game gives "1".
  return launching || reading.facts.gameRunning ? "1" : "0";
}

std::string BuildLauncherEvent(const TelemetryReading& reading, const std::string& printInfo,
                               const std::string& speed, const std::string& size,
                               const std::string& actionType, const std::string& step) {
  Json::Value body(Json::objectValue);
  // Lowered before the comparison, so "Pre_Install" also takes the branch below, and the same
  // lowered text goes out as "step".
  const std::string lowerStep = LowerAscii(step);
  // A copy, since the pre-install branch may blank the text while printInfo is still needed for
  // the comparison.
  std::string shownInfo = printInfo;
  if (lowerStep == "pre_install") {
    // The game start reports itself as "rungame"; that marks the launch and
    // is no text to show.
    const bool launching = printInfo == "rungame";
    // Cleared for the pre-install step only; "rungame" with another step goes out unchanged in
    // "print_info".
    if (launching) shownInfo.clear();
    // The member exists only for this step; other steps leave it out instead of sending "-1".
    body["if_install_play"] = IfInstallPlayValue(reading, launching);
  }
  body["action_type"] = LowerAscii(actionType);
  body["download_game_version"] = reading.downloadGameVersion;
  SetEventMoment(body, reading.now);
  body["game_id"] = kTelemetryGameId;
  body["game_version"] = reading.localGameVersion;
  body["highest_speed"] = MegabytesPerSecondText(reading.highestSpeed);
  body["install_game_path"] = reading.gamePath;
  // The endpoint's expected value is unsettled; it has always received true.
  body["install_launcher_path"] = true;
  body["install_package_type"] = reading.installPackageType;
  body["ip"] = reading.publicIp;
  body["language"] = reading.language;
  // Unknown free space is sent as "0.000", the same text a full drive gives. Otherwise 5368709120
  // bytes become "5.000".
  body["left_capacity"] =
      reading.facts.gameDriveFree ? GibibytesText(*reading.facts.gameDriveFree) : "0.000";
  // The settings' number as decimal text, without the conversion to megabytes that the measured
  // speeds get.
  body["limit_speed"] = std::to_string(reading.downloadSpeed);
  body["log_type"] = "nvrolepclauncher";
  body["lowest_speed"] = MegabytesPerSecondText(reading.lowestSpeed);
  body["lowest_speed_location"] = reading.lowestSpeedFile;
  body["machine_guid"] = reading.facts.machineGuid;
  body["pc_id"] = reading.facts.deviceId;
  body["print_info"] = shownInfo;
  body["size"] = size;
  body["speed"] = speed;
  body["step"] = lowerStep;
  body["system"] = reading.facts.productName;
  body["system_language"] = reading.systemLanguage;
  return JsonToCompactText(body);
}
