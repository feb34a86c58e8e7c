// The worker's start and end: engine start, per-run flags, the twelve
// version maps, the pre-download folders and the version texts.
#include "core/context/launcher_context.h"
#include "core/files/folder_listing.h"
#include "core/files/launcher_folders.h"

void LauncherContext::StartWorker() {
  if (workerServices.initDownloads) workerServices.initDownloads();

  launcherExeUpdatePending = false;
  launcherUpdatePromptPending = true;
  cefUpdatePending = false;
  fontUpdatePending = false;
  languageChanged = false;
  autoEnterGame = false;
  resourcesChanged = 0;

  for (const char* key : kVersionKeys) ResetVersionMap(key);

  preDownloadFolders.clear();
  ListSubfolders(PreDownloadFolder(), preDownloadFolders);

  LoadLauncherVersion();
  LoadLocalGameVersion();
}

void LauncherContext::StopWorker() {
  // Cancels every transfer and request silently and drops queued telemetry.
  if (workerServices.stopDownloads) workerServices.stopDownloads();

  if (currentState) {
    currentState->Exit(nullptr);
    currentState.reset();
    currentStateView.Publish(nullptr);
  }
  // The pre-download machine ends without its Exit: nothing may start now.
  SetPreDownloadState(nullptr);

  for (const char* key : kVersionKeys) versionMaps.erase(key);
}
