// The small files of "save": user settings, download record, group id,
// overrides and the install package type.
#include <json/value.h>

#include <string>

#include "core/context/launcher_context.h"
#include "core/files/file_read.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/files/unused_file_notice.h"
#include "core/settings/save_file_names.h"
#include "core/skin/static_tables.h"
#include "core/text/json_text.h"
#include "core/text/json_values.h"

namespace {

std::string SaveFile(std::string_view name) { return JoinPath(SaveFolder(), name); }

// An object, or null (a file holding just "null"), counts as a parsed
// record; any other root is treated like a file that does not parse. A
// file that is there but unusable is said on stderr; a missing one is the
// usual case and goes unsaid.
bool ReadRecordFile(const std::string& path, Json::Value& root) {
  std::string why;
  switch (ReadJsonObjectFile(path, root, why)) {
    case JsonObjectFile::Read:
      return true;
    case JsonObjectFile::Missing:
      return false;
    case JsonObjectFile::Unusable:
      break;
  }
  ReportUnusedFile(path, why);
  return false;
}

// A group id file that exists but cannot be read is said like the others.
bool ReadGidFile(const std::string& path, std::string& gid) {
  ReadFailure failure;
  if (ReadTextFile(path, gid, failure)) return true;
  if (!failure.missing) ReportUnusedFile(path, "cannot be read (" + failure.reason + ")");
  return false;
}

// "GateURLs" and "DlcURLs": an array gives each element that has a text
// form, anything else its own text form.
void AppendUrlList(const Json::Value& root, const char* key, std::vector<std::string>& list) {
  if (!root.isObject() || !root.isMember(key)) return;
  const Json::Value& value = root[key];
  if (!value.isArray()) {
    std::string text;
    if (ConvertJsonString(root, key, text)) list.push_back(std::move(text));
    return;
  }
  for (const Json::Value& element : value) {
    // A null, array or object element names no address. A null is skipped
    // rather than taken as "": an empty entry would only fail each request
    // sent to it and, alone, would replace the built-in list.
    if (element.isNull() || element.isArray() || element.isObject()) continue;
    list.push_back(element.asString());
  }
}

}  // namespace

bool LauncherContext::ReadEnvConfig() {
  Json::Value root;
  if (!ReadRecordFile(SaveFile(kEnvConfigFileName), root)) return false;
  settings.Update([&root](SettingsRecord& record) {
    ReadJsonInt(root, "languageType", record.languageType);
    ReadJsonString(root, "gamePath", record.gamePath);
    ReadJsonBool(root, "closeToHide", record.closeToHide);
    ReadJsonBool(root, "autoUpdate", record.autoUpdate);
    ReadJsonBool(root, "downloadLimit", record.downloadLimit);
    ReadJsonInt(root, "downloadSpeed", record.downloadSpeed);
    ReadJsonBool(root, "predlcLimit", record.predlcLimit);
    ReadJsonInt(root, "predlcSpeed", record.predlcSpeed);
    ReadJsonBool(root, "automaticStart", record.automaticStart);
    record.languageCode = LanguageCodeAt(record.languageType);
  });
  return true;
}

void LauncherContext::WriteEnvConfig() {
  const SettingsRecord record = settings.Get();
  Json::Value root(Json::objectValue);
  root["languageType"] = record.languageType;
  root["gamePath"] = record.gamePath;
  root["closeToHide"] = record.closeToHide;
  root["autoUpdate"] = record.autoUpdate;
  root["downloadLimit"] = record.downloadLimit;
  root["downloadSpeed"] = record.downloadSpeed;
  root["predlcLimit"] = record.predlcLimit;
  root["predlcSpeed"] = record.predlcSpeed;
  root["automaticStart"] = record.automaticStart;
  // Not reported: the settings in memory stay right and the next change
  // writes the file again.
  WriteJsonFile(root, SaveFile(kEnvConfigFileName));
}

bool LauncherContext::ReadDownloadLog() {
  Json::Value root;
  if (!ReadRecordFile(SaveFile(kDownloadLogFileName), root)) return false;
  ReadJsonBool(root, "firstInstall", downloadLog.firstInstall);
  ReadJsonUInt64(root, "downloadSize", downloadLog.downloadSize);
  ReadJsonUInt64(root, "downloadSpeed", downloadLog.downloadSpeed);
  ReadJsonUInt64(root, "downloadTime", downloadLog.downloadTime);
  ReadJsonString(root, "downloadVersion", downloadLog.downloadVersion);
  return true;
}

void LauncherContext::WriteDownloadLog() {
  Json::Value root(Json::objectValue);
  root["firstInstall"] = downloadLog.firstInstall;
  root["downloadSize"] = Json::UInt64{downloadLog.downloadSize};
  root["downloadSpeed"] = Json::UInt64{downloadLog.downloadSpeed};
  root["downloadTime"] = Json::UInt64{downloadLog.downloadTime};
  root["downloadVersion"] = downloadLog.downloadVersion;
  WriteJsonFile(root, SaveFile(kDownloadLogFileName));
}

void LauncherContext::ReadGid() {
  gid.clear();
  if (ReadGidFile(SaveFile(kGroupIdFileName), gid)) return;
  // An empty game folder would make this a path at the root.
  const std::string gamePath = settings.Get().gamePath;
  if (!gamePath.empty()) {
    ReadGidFile(JoinPath(JoinPath(gamePath, kSaveFolderName), kGroupIdFileName), gid);
  }
}

void LauncherContext::ReadSettingOverrides() {
  Json::Value root;
  if (!ReadRecordFile(SaveFile(kSettingFileName), root)) return;
  ConvertJsonString(root, "GateKey", overrides.gateKey);
  AppendUrlList(root, "GateURLs", overrides.gateUrls);
  ConvertJsonBool(root, "QaGate", overrides.qaGate);
  ConvertJsonBool(root, "DisableAutoEnterGame", overrides.disableAutoEnterGame);
  AppendUrlList(root, "DlcURLs", overrides.dlcUrls);
  ConvertJsonString(root, "ActivityURL", overrides.activityUrl);
  ConvertJsonInt(root, "RefreshInterval", overrides.refreshInterval);
  ConvertJsonInt(root, "UpdateInterval", overrides.updateInterval);
  ConvertJsonString(root, "TrackURL", overrides.trackUrl);
  ConvertJsonString(root, "AttributionURL", overrides.attributionUrl);
  ConvertJsonString(root, "PublicIpURL", overrides.publicIpUrl);
}

bool LauncherContext::ReadExtraConfig() {
  Json::Value root;
  if (!ReadRecordFile(SaveFile(kExtraConfigFileName), root)) return false;
  ReadJsonString(root, "install_package_type", installPackageType);
  return true;
}
