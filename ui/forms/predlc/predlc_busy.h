// When the pre-download must wait for the update machine, and the notice
// that says so. The pre-download's own rule: the check steps (prepare,
// remote map, version check) and the download and apply steps hold the
// engine, whichever chain they belong to; fetching the patch list and the
// idle states do not. UI thread.
#pragma once

#include "core/context/launcher_context.h"

namespace ui {

bool IsBusyForPreDownload(const StateSnapshot& state);
// From the current state's published snapshot.
bool IsBusyForPreDownload();
// The notice, over the main window, that a start or continue must wait.
void ShowPreDownloadOccupiedNotice();

}  // namespace ui
