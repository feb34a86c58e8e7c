/*
 * Tests a state snapshot for the steps the pre-download must wait for; the overload without
 * arguments passes in the current one.
 */
#include "ui/forms/predlc/predlc_busy.h"

namespace ui {

bool IsBusyForPreDownload(const StateSnapshot& state) {
  if (!state.present) return false;
  switch (state.typeId) {
    case StateTypeId::Prepare:
    case StateTypeId::RequestRemote:
    case StateTypeId::CheckVersion:
    case StateTypeId::DownloadFiles:
    case StateTypeId::ApplyUpdate:
      return true;
    // A step not listed above counts as idle, so a new blocking step must be added there.
    default:
      return false;
  }
}

bool IsBusyForPreDownload() {
  return IsBusyForPreDownload(LauncherContext::Instance().currentStateView.Read());
}

void ShowPreDownloadOccupiedNotice() {
  LauncherContext::Instance().ShowErrorNotice("STRING_ERROR_DLC_OCCUPIED");
}

}  // namespace ui
