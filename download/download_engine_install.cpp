/*
 * Fills the context's worker services with captureless lambdas that look the engine up at each
 * call, so the wiring itself constructs none. initDownloads sets notifyMain before Init, and the
 * engine's messages then reach the main window through LauncherContext.
 */
#include "download/download_engine_install.h"

#include "core/context/launcher_context.h"
#include "download/download_manager.h"

void InstallDownloadEngine(LauncherContext& context) {
  WorkerServices& services = context.workerServices;
  services.initDownloads = [] {
    DownloadManager& engine = DownloadManager::GetInstance();
    engine.notifyMain = [](uint32_t message, uintptr_t wParam, intptr_t lParam) {
      LauncherContext::Instance().NotifyMain(message, wParam, lParam);
    };
    engine.Init();
  };
  services.processDownloads = [] { DownloadManager::GetInstance().Process(); };
  services.stopDownloads = [] { DownloadManager::GetInstance().Shutdown(); };
  services.clearRunning = [] { DownloadManager::GetInstance().ClearRunning(); };
  services.applySpeedLimit = [](int mode) { DownloadManager::GetInstance().ApplySpeedLimit(mode); };
}
