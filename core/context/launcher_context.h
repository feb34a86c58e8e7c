// The one process-wide context: settings and local files, window handles,
// the two update-state slots, the version maps and texts, the gate switches
// and the flags, plus the bridges between the UI thread (id 0) and the
// worker (id 1).
//
// Threads: fields that both threads touch are atomics or SharedValues; the
// state slots and the version maps belong to the worker, and the UI reads
// the current state only through its published snapshot. Fields without a
// note are written once at start-up, before the worker exists.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/context/context_services.h"
#include "core/context/open_box_count.h"
#include "core/context/shared_value.h"
#include "core/context/state.h"
#include "core/settings/settings_records.h"
#include "core/versions/version_map.h"
#include "platform/key_store.h"
#include "platform/window_table/window_handle.h"
#include "platform/window_table/window_table.h"

struct LinkRecord {
  std::string normalImage;
  std::string hotImage;
  std::string tooltipKey;
  std::string dataId;
};

// What the UI may know of a state slot without touching the state.
struct StateSnapshot {
  bool present = false;
  StateTypeId typeId = StateTypeId::Base;
  StateMode mode = StateMode::GameFiles;
};

// Lock-free publication of a StateSnapshot.
class PublishedState {
 public:
  void Publish(const State* state);
  StateSnapshot Read() const;

 private:
  std::atomic<uint64_t> packed_{0};
};

class LauncherContext {
 public:
  static LauncherContext& Instance();
  // Replaces the context with a fresh one; tests only, with no thread running.
  static void ResetForTesting();

  LauncherContext(const LauncherContext&) = delete;
  LauncherContext& operator=(const LauncherContext&) = delete;

  // --- cross-thread bridges --------------------------------------------
  void NotifyMain(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void NotifyGame(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void StartLauncherCheck();
  void StartGameCheck(bool autoStart, bool honourDisable);
  void StartPreDownload();
  void StopPreDownload(bool now);
  void ReloadSkinPackageAsync(std::function<void()> continuation);
  void ShowMsgBoxAsync(WindowHandle parent, const std::string& titleKey, const std::string& textKey,
                       const std::string& noKey, const std::string& yesKey,
                       std::function<void(int)> callback, bool swapButtons);
  // The error notice over no window: textKey under "STRING_ERROR_NOTICE",
  // one confirm button, nothing called back.
  void ShowErrorNotice(const std::string& textKey);
  void PostMsgBox(WindowHandle parent, const std::string& titleKey, const std::string& titleText,
                  const std::string& textKey, const std::string& textLiteral,
                  const std::string& noKey, const std::string& yesKey, const std::string& noText,
                  const std::string& yesText, std::function<void(int)> callback, bool swapButtons);
  // Posts a fully built request (the state error dialog's, with its detail).
  void PostMsgBoxRequest(MsgBoxRequest request);
  void ShowOptionsBoxAsync(const std::string& titleKey, const std::string& groupName,
                           std::vector<std::string> optionKeys, const std::string& confirmKey,
                           std::function<void(int)> callback);
  std::map<std::string, std::string> GetFileRenameMap() const;

  // --- update states (worker) ------------------------------------------
  // Takes ownership in every case; a state of the same type and mode as the
  // current one is deleted at once.
  void ChangeState(std::unique_ptr<State> next);
  void SetPreDownloadState(std::unique_ptr<State> state);
  State* CurrentState() const { return currentState.get(); }
  State* PreDownloadStateSlot() const { return preDownloadState.get(); }

  // --- worker start and end --------------------------------------------
  void StartWorker();
  void StopWorker();

  // --- settings and local files ----------------------------------------
  void LoadConfig();
  bool ReadEnvConfig();
  void WriteEnvConfig();
  bool ReadDownloadLog();
  void WriteDownloadLog();
  void ReadGid();
  void ReadSettingOverrides();
  bool ReadExtraConfig();
  void ApplySettings(const SettingsRecord& newSettings);
  // Keeps a game folder the player chose: written out, its game version
  // read, the main window told. UI thread.
  void StoreGamePath(const std::string& gamePath);
  bool CheckDiskSpace(std::function<void(int)> callback);
  bool CheckInstallDiskSpace(std::function<void(int)> callback);

  // --- version maps and texts (worker unless noted) ---------------------
  VersionMap& ResetVersionMap(const std::string& key);
  void LoadLauncherVersion();
  void LoadLocalGameVersion();  // also from the UI thread
  bool GameVersionChanged() const;
  bool LoadLocalGameVersionMap();
  bool HasTmpVersionMap() const;
  int CheckPreDownloadComplete();
  int RemoveObsoletePreDownloads();
  bool PreDownloadInProgress() const;

  // --- skin package ------------------------------------------------------
  // Titles, links and text overrides from the skin package; UI thread.
  bool LoadCommonConfig();

  // --- game process and game windows -----------------------------------
  // Stores the main window and marks it "_ZEB_LAUNCHER_TW" with its handle.
  void SetMainWindow(WindowHandle window);
  void FindGameWindows();
  // Starts "QUIL.exe" in gamePath; false when nothing was started (slot not
  // 0, or the start failed). Caller's thread.
  bool StartGame(const std::string& argument, int slot);
  // "QUIL.exe" in folder (gamePath when empty) can be opened for reading.
  bool HasGameExecutable(const std::string& folder);
  // Deletes the files to repair on the calling thread, then a game check.
  void RepairGameFiles();
  // Asks the first live game window to come to the front.
  bool BringGameToFront();
  // Opens the link of a linkUrls key (isKey) or the text itself; UI thread.
  void OpenUrl(const std::string& text, bool isKey);

  // --- services installed by the other layers before the threads start --
  UiHost* uiHost = nullptr;
  WindowTable* windowTable = nullptr;
  KeyStore* keyStore = nullptr;
  WorkerServices workerServices;

  // --- fields ------------------------------------------------------------
  SettingOverrides overrides;
  SharedValue<SettingsRecord> settings;
  DownloadLogRecord downloadLog;  // worker while it runs; UI before and after
  std::string gid;
  std::string installPackageType;
  std::atomic<WindowHandle> mainWindow{kNoWindow};
  SharedValue<std::vector<WindowHandle>> gameWindows;
  std::unique_ptr<State> currentState;      // worker only
  std::unique_ptr<State> preDownloadState;  // worker only
  PublishedState currentStateView;
  PublishedState preDownloadStateView;
  // The pre-download machine's step (its PreDownloadStep), 0 without one;
  // the worker writes it, the UI reads it beside preDownloadStateView.
  std::atomic<int32_t> preDownloadStep{0};
  std::map<std::string, VersionMap> versionMaps;  // worker only
  std::map<std::string, std::string> fileRenameMap;
  bool stateMachineStarted = false;  // worker only
  bool firstRun = false;
  std::atomic<bool> closeChoicePending{false};
  std::atomic<bool> launcherExeUpdatePending{false};
  std::atomic<bool> launcherUpdatePromptPending{true};
  std::atomic<bool> cefUpdatePending{false};
  std::atomic<bool> fontUpdatePending{false};
  std::atomic<bool> forceUpdateLauncher{false};
  std::atomic<int32_t> resourcesChanged{0};  // 1 replaced, -1 removed, 0 unchanged
  std::atomic<bool> languageChanged{false};
  std::atomic<bool> autoEnterGame{false};
  SharedValue<std::string> launcherVersion{"1.0.0"};
  SharedValue<std::string> localGameVersion;
  SharedValue<std::string> downloadGameVersion;
  SharedValue<std::string> displayGameVersion;
  SharedValue<std::string> remoteGameVersion;
  std::vector<std::string> preDownloadFolders;  // worker only
  SharedValue<std::string> preDownloadVersion;
  std::atomic<int64_t> preDownloadSize{0};
  std::atomic<bool> preDownloadWanted{false};
  std::atomic<bool> preDownloadPaused{false};
  std::atomic<bool> preDlcCheck{false};
  std::map<std::string, std::string> titles;    // UI only
  std::map<std::string, std::string> linkUrls;  // UI only
  std::vector<LinkRecord> forumLinks;           // UI only
  SharedValue<std::string> activityAddr;
  std::atomic<int32_t> patchOption{2};
  std::atomic<bool> useWebExtraParam{false};
  SharedValue<std::string> publicIp;
  std::atomic<bool> errorShown{false};
  OpenBoxCount msgBoxOpen;  // a box's close calls Close when its request set it
  std::atomic<bool> msgBoxShown{false};
  std::atomic<bool> deleteLogTxt{false};

 private:
  LauncherContext() = default;
  friend struct std::default_delete<LauncherContext>;
  void ShowMsgBoxOnUi(MsgBoxRequest request);
};
