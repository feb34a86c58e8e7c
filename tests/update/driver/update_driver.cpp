// Runs the launcher's update chains in a launcher folder of its own, so a
// test can kill a real applying process and start it again:
//   update_driver <launcher folder> [<stall seconds>]
// The second word shortens the transfers' stall limit.
// The addresses come from save/setting.json, the game folder is "game"
// inside. After the launcher chain rests it starts the game check and exits
// 0 once that rests in EnterGameState (1 on ExceptionState or time-out).
// The worker runs on a clock stepped here, and while the apply runs (one
// file a tick) each step waits, so a kill lands between two files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/language/language_strings.h"
#include "core/settings/disk_space_check.h"
#include "core/startup/misc_thread.h"
#include "core/startup/thread_ids.h"
#include "download/download_engine_install.h"
#include "download/download_manager.h"
#include "recording_main_window.h"
#include "telemetry/telemetry_install.h"
#include "update/apply_update_state.h"
#include "update/update_pipeline_install.h"

namespace {

constexpr const char kTexts[] =
    "STRING_ERROR_UPDATE = Update failed\n"
    "STRING_ERROR_NOTICE = NOTICE\n"
    "STRING_ERROR_UPDATE_FILE_OCCUPIED = Files are in use\n";
constexpr auto kApplyStepWait = std::chrono::milliseconds(150);
constexpr auto kChainTimeout = std::chrono::seconds(30);

nbase::ManualClock g_clock;
std::unique_ptr<nbase::MessageLoop> g_uiLoop;

StateSnapshot Current() { return LauncherContext::Instance().currentStateView.Read(); }

// One worker tick, then thread 0's due tasks.
void Step() {
  g_clock.Advance(nbase::TimeDelta::FromMicroseconds(2000));
  std::promise<void> ticked;
  nbase::PostTaskToThread(kWorkerThread, [&ticked] { ticked.set_value(); });
  ticked.get_future().wait();
  g_uiLoop->RunUntilIdle();
  const StateSnapshot view = Current();
  if (view.present && view.typeId == StateTypeId::ApplyUpdate) {
    std::this_thread::sleep_for(kApplyStepWait);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// Steps until the chain begun before rests (its PrepareState and the
// resting state each announce themselves), giving the state it rests in.
std::optional<StateTypeId> WaitForRest(updtest::RecordingMainWindow& window, size_t before) {
  const auto deadline = std::chrono::steady_clock::now() + kChainTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    Step();
    const StateSnapshot view = Current();
    const bool resting = view.present && (view.typeId == StateTypeId::EnterGame ||
                                          view.typeId == StateTypeId::Exception);
    if (resting && window.SentOf(LM_STATE_CHANGED).size() >= before + 2) return view.typeId;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: %s <launcher folder> [<stall seconds>]\n", argv[0]);
    return 2;
  }
  nbase::SetClock(&g_clock);
  g_uiLoop = std::make_unique<nbase::MessageLoop>();
  nbase::RegisterThread(kUiThread);

  updtest::RecordingMainWindow window;
  LauncherContext& context = LauncherContext::Instance();
  context.uiHost = &window;
  context.mainWindow = 1;
  SettingsRecord settings;
  settings.gamePath = std::string(argv[1]) + "/game";
  context.settings.Set(settings);
  context.ReadSettingOverrides();
  context.overrides.disableAutoEnterGame = true;
  // The scenario's renamed file, in place of the build's list.
  context.fileRenameMap = {{"QUIL_Data/Movie.usm", "QUIL_Data/movie_alt.usm"}};
  InstallDownloadEngine(context);
  if (argc == 3) DownloadManager::GetInstance().timeouts.lowSpeedSeconds = std::atol(argv[2]);
  InstallTelemetry(context);
  InstallUpdatePipeline(context);
  DiskSpaceQuery() = [](const std::string&) { return std::optional<uint64_t>(uint64_t{1} << 40); };
  LanguageStrings::GetInstance().LoadFromMemory(kTexts);
  SetApplySliceForTesting(std::chrono::milliseconds(0));

  int code = 1;
  {
    MiscThread worker;
    if (!worker.Start()) return 1;
    // The worker's first tick begins the launcher chain.
    const std::optional<StateTypeId> launcher = WaitForRest(window, 0);
    if (launcher == StateTypeId::EnterGame) {
      const size_t before = window.SentOf(LM_STATE_CHANGED).size();
      context.StartGameCheck(false, false);
      const std::optional<StateTypeId> game = WaitForRest(window, before);
      if (game == StateTypeId::EnterGame) code = 0;
      std::printf("game check ended in %d\n", game ? static_cast<int>(*game) : -1);
    } else {
      std::printf("launcher check ended in %d\n", launcher ? static_cast<int>(*launcher) : -1);
    }
    std::fflush(stdout);
    worker.Stop();
  }
  g_uiLoop->RunUntilIdle();
  context.uiHost = nullptr;
  return code;
}
