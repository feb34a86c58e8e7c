#include "core/startup/main_thread.h"

#include "base/repeated_task.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/fonts/font_installer.h"
#include "core/language/kit_language.h"
#include "core/language/language_strings.h"
#include "core/skin/skin_package.h"
#include "core/startup/leftover_sweep.h"
#include "core/startup/self_update.h"
#include "core/startup/thread_ids.h"

namespace {

constexpr auto kUiTick = nbase::TimeDelta::FromMicroseconds(500000);

}  // namespace

MainThread::MainThread(PumpFactory makePump)
    : nbase::FrameworkThread("MainThread", std::move(makePump)) {}

MainThread::~MainThread() { Stop(); }

void MainThread::Init() {
  LauncherContext& context = LauncherContext::Instance();
  context.LoadConfig();
  // Before anything of this run is written, and with the settings' game
  // folder known.
  SweepLeftovers(DefaultLeftoverPlaces());
  InstallLanguageStringsLookup();
  nbase::RegisterThread(kUiThread);

  // Start returns once MiscThread::Init has run: from here on the worker is
  // registered and ticking.
  miscThread_ = std::make_unique<MiscThread>();
  miscThread_->Start();

  LoadSkinPackage();
  const std::string languageCode = context.settings.Get().languageCode;
  if (context.uiHost == nullptr || !context.uiHost->StartKit(languageCode)) {
    KitLanguageCode().Set(languageCode);
    LoadLanguageFile(languageCode);
  }
  context.LoadCommonConfig();
  nbase::PostRepeatedTask(kUiThread, ToWeakCallback([this] { UiTickTask(); }), kUiTick, -1);
  if (context.uiHost != nullptr) context.uiHost->Start();
}

void MainThread::Cleanup() {
  LauncherContext& context = LauncherContext::Instance();
  if (context.uiHost != nullptr) context.uiHost->Shutdown();

  // Clearing running first makes transfers and requests in flight abort, so
  // the worker's loop can end.
  if (context.workerServices.clearRunning) context.workerServices.clearRunning();
  if (miscThread_) {
    miscThread_->Stop();
    miscThread_.reset();
  }
  // The worker has stopped: its last words on the download record are in.
  context.WriteDownloadLog();
  nbase::UnregisterThread();

  // One helper applies every pending list after we have gone; when the
  // launcher-update prompt already started one, this starts nothing.
  if (context.launcherExeUpdatePending || context.cefUpdatePending || context.fontUpdatePending) {
    if (context.fontUpdatePending) UninstallFonts(context.keyStore);
    LaunchSelfUpdateHelper("", context.launcherExeUpdatePending);
  }
}

void MainThread::UiTickTask() { LauncherContext::Instance().NotifyMain(LM_UI_TICK, 0, 0); }
