// The start-up load of the settings and the settings window's write-back.
#include "core/context/launcher_context_config.h"

#include <filesystem>
#include <system_error>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/file_read.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/fonts/font_installer.h"
#include "core/settings/locale_language.h"
#include "core/settings/registry_values.h"
#include "core/skin/static_tables.h"
#include "core/startup/command_line_values.h"

namespace {

// This build always runs the Traditional Chinese channel.
constexpr const char kForcedChannel[] = "TW";
constexpr int kForcedLanguageType = 4;

// A folder opens for reading on Linux too, but is no game executable.
bool CanOpenFileForReading(const std::string& path) { return OpenRegularFile(path).valid(); }

// The autostart value names the program itself; empty when it cannot be had.
std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace

std::string FirstStartGamePath(std::string_view executableFolder, std::string_view defaultFolder) {
  if (CanOpenFileForReading(JoinPath(executableFolder, kGameExeName))) {
    return NormalizeDirPath(executableFolder, false);
  }
  return std::string(defaultFolder);
}

void LauncherContext::LoadConfig() {
  if (!DirectoryExists(SaveFolder())) CreateDirectoryTree(SaveFolder());
  firstRun = false;
  closeChoicePending = false;

  if (!ReadExtraConfig()) installPackageType.clear();

  if (!ReadEnvConfig()) {
    firstRun = true;
    closeChoicePending = true;
    SettingsRecord fresh;
    fresh.languageType = UserDefaultLanguageType();
    fresh.languageCode = LanguageCodeAt(fresh.languageType);
    fresh.gamePath = FirstStartGamePath(ExecutableFolder(), DefaultGameFolder());
    settings.Set(fresh);
    WriteEnvConfig();
  }

  if (!ReadDownloadLog()) {
    downloadLog = DownloadLogRecord{};
    WriteDownloadLog();
  }

  ReadGid();

  // From here on nothing is written back: the file keeps what the player chose.
  const CommandLineValues& commandLine = CommandLine();
  settings.Update([&commandLine](SettingsRecord& record) {
    if (record.gamePath.empty()) record.gamePath = DefaultGameFolder();
    if (commandLine.hasLanguageCode) {
      const int index = LanguageIndexOf(commandLine.languageCode);
      if (index >= 0) {
        record.languageType = index;
        record.languageCode = LanguageCodes[index];
      }
    }
    // The build's forced language wins over both.
    record.languageType = kForcedLanguageType;
    record.languageCode = LanguageCodes[kForcedLanguageType];
  });
  ChannelName().Set(kForcedChannel);

  ReadSettingOverrides();

  // Without a store the fonts could be copied but never registered.
  if (keyStore != nullptr) InstallFonts(keyStore);

  // The game names these files with "_" on the servers and with a blank on disk.
  fileRenameMap["QUIL_Data/Resources/unity_default_resources"] =
      "QUIL_Data/Resources/unity default resources";
  fileRenameMap["QUIL_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex_WebView.vuplex"] =
      "QUIL_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex WebView.vuplex";
}

void LauncherContext::ApplySettings(const SettingsRecord& newSettings) {
  SettingsRecord record = settings.Get();
  bool anyChanged = false;
  bool languageMark = false;
  bool gameLimitChanged = false;
  bool preDownloadLimitChanged = false;
  SettingsEventArgs event;

  if (newSettings.languageType != record.languageType) {
    record.languageType = newSettings.languageType;
    record.languageCode = LanguageCodeAt(record.languageType);
    anyChanged = languageMark = true;
  }
  if (newSettings.gamePath != record.gamePath) {
    record.gamePath = newSettings.gamePath;
    anyChanged = true;
  }
  if (newSettings.closeToHide != record.closeToHide) {
    record.closeToHide = newSettings.closeToHide;
    event.closeSetting = record.closeToHide ? "1" : "2";
    anyChanged = true;
  }
  if (newSettings.downloadSpeed != record.downloadSpeed ||
      newSettings.downloadLimit != record.downloadLimit) {
    record.downloadSpeed = newSettings.downloadSpeed;
    record.downloadLimit = newSettings.downloadLimit;
    anyChanged = gameLimitChanged = true;
  }
  if (newSettings.predlcSpeed != record.predlcSpeed ||
      newSettings.predlcLimit != record.predlcLimit) {
    record.predlcSpeed = newSettings.predlcSpeed;
    record.predlcLimit = newSettings.predlcLimit;
    anyChanged = preDownloadLimitChanged = true;
  }
  if (newSettings.automaticStart != record.automaticStart) {
    anyChanged = true;
    if (newSettings.automaticStart) {
      const std::string executable = ExecutablePath();
      const int result = executable.empty()
                             ? -1
                             : WriteHklmString(keyStore, kAutostartKey, kAutostartFallbackKey,
                                               kAutostartValueName, executable);
      // A value that could not be written means the launcher will not start
      // with the session, so the switch must not claim it does.
      record.automaticStart = result >= 0;
    } else {
      DeleteHklmValue(keyStore, kAutostartKey, kAutostartFallbackKey, kAutostartValueName);
      record.automaticStart = false;
    }
    event.autostart = record.automaticStart ? "1" : "0";
  }
  if (newSettings.autoUpdate != record.autoUpdate) {
    record.autoUpdate = newSettings.autoUpdate;
    anyChanged = true;
  }

  if (!anyChanged) return;
  settings.Set(record);
  WriteEnvConfig();

  if (gameLimitChanged && workerServices.applySpeedLimit) workerServices.applySpeedLimit(0);
  if (preDownloadLimitChanged && workerServices.applySpeedLimit) {
    workerServices.applySpeedLimit(1);
  }
  if (languageMark) languageChanged = true;

  event.gameLimit = record.downloadLimit ? record.downloadSpeed : 0;
  event.preDownloadLimit = record.predlcLimit ? record.predlcSpeed : 0;
  if (workerServices.sendSettingsEvent) workerServices.sendSettingsEvent(event);
}

void LauncherContext::StoreGamePath(const std::string& gamePath) {
  settings.Update([&gamePath](SettingsRecord& record) { record.gamePath = gamePath; });
  WriteEnvConfig();
  LoadLocalGameVersion();
  NotifyMain(LM_STATE_CHANGED, 0, 0);
}
