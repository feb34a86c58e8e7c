// The launcher's entry point: the working folder, the command-line modes,
// the single-instance lock, the layers joined into the context, then the
// UI thread on the start thread: inside GTK's main loop when a display
// opens, headless otherwise.
#include <gtk/gtk.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/files/launcher_folders.h"
#include "core/settings/file_key_store.h"
#include "core/startup/command_line_modes.h"
#include "core/startup/launcher_version_modes.h"
#include "core/startup/main_thread.h"
#include "core/startup/self_update.h"
#include "core/startup/single_instance.h"
#include "core/startup/thread_ids.h"
#include "download/curl_global_guard.h"
#include "download/download_engine_install.h"
#include "platform/named_lock.h"
#include "platform/quit_signals.h"
#include "platform/window_table/user_window_table.h"
#include "telemetry/telemetry_install.h"
#include "ui/forms/forms_ui_host.h"
#include "ui/kit/gtk/glib_message_pump.h"
#include "ui/kit/gtk/gtk_window_host.h"
#include "ui/kit/gtk/kit_web_view.h"
#include "update/update_pipeline_install.h"
#ifdef LAUNCHER_TEST_PROBE_BUILT
#include "ui/kit/probe/test_probe.h"
#endif

namespace {

constexpr const char kInstanceLockName[] = "_ZEB_LAUNCHER_TW";
// The worker sends to the game; a hung game must not hold it long.
constexpr auto kWindowSendTimeout = std::chrono::milliseconds(500);

const CurlGlobalGuard curlGlobalGuard;

// GTK on the start thread when a display opens; false leaves the kit on
// its headless host.
bool OpenDisplay() {
  // The web process without compositing: half the processor time and
  // less memory, with no visible difference for the launcher's pages.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  // The kit draws with Cairo alone: without this GDK opens OpenGL at start
  // to choose its visuals, which loads the Mesa driver and its compiler
  // (most of the time to the first window, and tens of MiB).
  setenv("GDK_GL", "disable", 0);
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

int RunLauncher() {
  UserWindowTable windowTable(kWindowSendTimeout);
  NamedLock instanceLock;
  // Any failure other than "held elsewhere" starts without the check.
  if (instanceLock.TryAcquire(kInstanceLockName) == NamedLock::Result::HeldElsewhere) {
    ShowFirstInstance(windowTable);
    return 0;
  }

  LauncherContext& context = LauncherContext::Instance();
  const auto keyStore = FileKeyStore::ForUser();
  context.keyStore = keyStore.get();
  context.windowTable = &windowTable;
  InstallDownloadEngine(context);
  InstallTelemetry(context);
  InstallUpdatePipeline(context);

  const bool onScreen = OpenDisplay();
  if (onScreen) {
    // The "cef" folder beside the program switches the web views on, with
    // their data in "cef_temp".
    ui::SetWebDataFolder(ExecutableFolder() + std::string(kWebDataFolderName));
    ui::SetWindowHostFactory(std::make_shared<ui::GtkWindowHost>(
        ui::GtkHostOptions{ui::WebRuntimePresent(ExecutableFolder())}));
  }
  ui::FormsUiHost uiHost;
  context.uiHost = &uiHost;
  if (!onScreen) {
    std::fputs(
        "launcher: no display could be opened; running without a window, its notices "
        "are written here\n",
        stderr);
    uiHost.SayBoxesOnTerminal(true);
  }
#ifdef LAUNCHER_TEST_PROBE_BUILT
  const auto probe = ui::TestProbe::StartIfEnabled();
#endif

  MainThread mainThread(onScreen ? nbase::FrameworkThread::PumpFactory(
                                       [] { return std::make_unique<ui::GlibMessagePump>(); })
                                 : nullptr);
  // A signal asks for the same orderly end as the main window's exit.
  QuitSignals::Install([&mainThread] {
    const bool posted = nbase::PostTaskToThread(kUiThread, [&mainThread] {
      UiHost* ui = LauncherContext::Instance().uiHost;
      if (ui == nullptr || !ui->RequestQuit()) mainThread.Quit();
    });
    // Before thread 0 takes posts (early in start-up) the quit is kept by
    // the thread and ends its loop right after Init.
    if (!posted) mainThread.Quit();
  });
  mainThread.Run();
  QuitSignals::Stop();
  context.uiHost = nullptr;
  ui::SetWindowHostFactory(nullptr);
  context.windowTable = nullptr;
  context.keyStore = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every launcher path is relative to the executable's folder.
  if (chdir(ExecutableFolder().c_str()) != 0) perror("launcher: cannot enter its own folder");

  const std::vector<std::string> words(argv, argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(words);
  switch (parsed.mode) {
    case LaunchMode::MakeVersion:
      MakeLauncherVersionMap(parsed.words[0]);
      return 0;
    case LaunchMode::MakeDependenceVersion:
      MakeDependenceVersionMap(parsed.words[0]);
      return 0;
    case LaunchMode::Replace:
      return RunReplaceMode(parsed.words);
    case LaunchMode::Normal:
      break;
  }
  CommandLine() = parsed.values;
  return RunLauncher();
}
