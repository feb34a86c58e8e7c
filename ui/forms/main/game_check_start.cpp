/*
 * Starts game checks one at a time and sends the telemetry of the button captions that lead to
 * them. StartLatchedGameCheck raises requested, and a task queued behind the check on the worker
 * raises taken to match; while the two differ, a further start is refused. StartInstall passes
 * through the same latch after its disk and folder tests.
 */
#include "ui/forms/main/game_check_start.h"

#include <atomic>
#include <cstdint>
#include <string>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/folder_tree.h"
#include "core/startup/thread_ids.h"
#include "telemetry/telemetry_posters.h"

namespace ui {

namespace {

// Asked and taken counts: the worker writes taken, so both are atomics.
std::atomic<uint64_t> requested{0};
std::atomic<uint64_t> taken{0};

struct CaptionEvents {
  std::string_view caption;
  const char* actionId;
  const char* adjustEvent;
  const char* clickAction;
};

// The first field is the caption key that SendCaptionTelemetry looks up; the others go to the
// posters.
constexpr CaptionEvents kCaptionEvents[] = {
    {"STRING_GET_GAME", "14", "click_launch_download_game", "install"},
    {"STRING_START_GAME", "18", "click_launch_play_game", "play"},
    {"STRING_DOWNLOAD_CONTINUE", "16", "click_launch_continue_download_game", "continue"},
    {"STRING_UPDATE_GAME", "20", "click_launch_update_game", "update"},
};

}  // namespace

// With requested at 3 and taken at 2 a check is still waiting; at 3 and 3 none is.
bool IsGameCheckLatched() { return requested.load() != taken.load(); }

// Counts every request so far as taken, so the worker's own task for it later finds nothing to
// raise.
void ReleaseGameCheckLatch() { taken = requested.load(); }

bool StartLatchedGameCheck(bool autoStart, bool honourDisable) {
  if (IsGameCheckLatched()) return false;
  const uint64_t request = ++requested;
  LauncherContext& context = LauncherContext::Instance();
  context.StartGameCheck(autoStart, honourDisable);
  // The worker runs its tasks in order: this one runs once the check's
  // first state is current.
  const bool posted = nbase::PostTaskToThread(kWorkerThread, [request] {
    uint64_t seen = taken.load();
    // Taken only ever rises here: a task for request 2 that finds 3 leaves it, so a late task
    // cannot latch a newer state again.
    while (seen < request && !taken.compare_exchange_weak(seen, request)) {
    }
    LauncherContext::Instance().NotifyMain(LM_REFRESH_MAIN_BUTTON, 0, 0);
  });
  // Without a worker nothing was started either.
  if (!posted) taken = request;
  return true;
}

void SendCaptionTelemetry(std::string_view caption) {
  for (const CaptionEvents& events : kCaptionEvents) {
    if (events.caption != caption) continue;
    SendLauncherDetail(events.actionId, "", "", "");
    SendAdjustEvent(events.adjustEvent, "", "", "");
    SendUiClickEvent("click_button", events.clickAction);
    SendLauncherEvent("", "", "", "", events.clickAction, false);
    return;
  }
}

bool StartInstall(bool autoStart) {
  LauncherContext& context = LauncherContext::Instance();
  // Tested before the disk check, so a repeated click brings up no second notice.
  if (IsGameCheckLatched()) return false;
  if (!context.CheckInstallDiskSpace(nullptr)) return false;
  const std::string gamePath = context.settings.Get().gamePath;
  CreateDirectoryTree(gamePath);
  // The folder's existence decides, whether it was just made or there before.
  if (!DirectoryExists(gamePath)) {
    context.ShowErrorNotice("STRING_ERROR_CREATE_GAME_PATH");
    return false;
  }
  return StartLatchedGameCheck(autoStart, false);
}

}  // namespace ui
