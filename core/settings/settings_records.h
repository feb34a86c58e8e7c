// The records behind the files of "save": the user settings, the download
// record and the optional overrides. Plain values; the context decides who
// may touch them from which thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SettingsRecord {
  int32_t languageType = 0;
  std::string gamePath;
  bool closeToHide = false;
  bool autoUpdate = true;
  bool downloadLimit = false;
  int32_t downloadSpeed = 4096;  // KiB/s for all game transfers together
  bool predlcLimit = false;
  int32_t predlcSpeed = 4096;  // KiB/s
  bool automaticStart = false;
  std::string languageCode = "en";  // not stored; follows languageType

  bool operator==(const SettingsRecord&) const = default;
};

struct DownloadLogRecord {
  bool firstInstall = true;
  uint64_t downloadSize = 0;
  uint64_t downloadSpeed = 0;
  uint64_t downloadTime = 0;
  std::string downloadVersion;

  bool operator==(const DownloadLogRecord&) const = default;
};

struct SettingOverrides {
  std::string gateKey;
  std::vector<std::string> gateUrls;
  bool qaGate = false;
  bool disableAutoEnterGame = false;
  std::vector<std::string> dlcUrls;
  std::string activityUrl;
  int32_t refreshInterval = 0;
  int32_t updateInterval = 0;
  std::string trackUrl;
  std::string attributionUrl;
  std::string publicIpUrl;  // the public-address echo service

  bool operator==(const SettingOverrides&) const = default;
};
