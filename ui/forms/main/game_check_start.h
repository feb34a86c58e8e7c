// Game checks that the interface starts (the main button, its automatic
// continue and update, the install folder form): each is latched from the
// request until the worker has taken it up, so that no refresh in between
// starts a second one whose PrepareState would replace the chain under way.
// The caption telemetry of those starts lives here too. UI thread only.
#pragma once

#include <string_view>

namespace ui {

// A game check asked for and not yet taken up by the worker.
bool IsGameCheckLatched();
// The busy state has been seen: the check under way is the machine's own now.
void ReleaseGameCheckLatch();
// StartGameCheck, latched; false (nothing started) while one is latched.
// Once the worker has taken it up the main button is refreshed.
bool StartLatchedGameCheck(bool autoStart, bool honourDisable);

// The four events of a caption ("STRING_GET_GAME", "STRING_START_GAME",
// "STRING_DOWNLOAD_CONTINUE", "STRING_UPDATE_GAME"); other keys send none.
void SendCaptionTelemetry(std::string_view caption);

// The install: the disk check (which tells the player itself), then the
// game folder, then the latched check. False when nothing was started; a
// game folder that cannot be made is said in a notice.
bool StartInstall(bool autoStart);

}  // namespace ui
