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
    default:
      return false;
  }
}

bool IsBusyForPreDownload() {
  return IsBusyForPreDownload(LauncherContext::Instance().currentStateView.Read());
}

void ShowPreDownloadOccupiedNotice() {
  LauncherContext::Instance().ShowMsgBoxAsync(kNoWindow, "STRING_ERROR_NOTICE",
                                              "STRING_ERROR_DLC_OCCUPIED", "", "STRING_CONFIRM",
                                              nullptr, false);
}

}  // namespace ui
