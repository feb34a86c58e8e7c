// Whether the update machine is at work, from the current state's
// published snapshot: any step of the launcher's own chain, or a game-chain
// step from the prepare to the apply. Idle otherwise (no state, or the
// game chain's enter-game or exception state). And whether the
// pre-download machine downloads. Any thread.
#pragma once

#include "core/context/launcher_context.h"
#include "update/pre_download_state.h"

namespace ui {

inline bool IsUpdateMachineBusy(const StateSnapshot& state) {
  if (!state.present) return false;
  if (state.mode == StateMode::LauncherFiles) return true;
  return state.typeId >= StateTypeId::Prepare && state.typeId <= StateTypeId::ApplyUpdate;
}

// The pre-download machine exists and is at its download step: transfer
// reports are then its own.
inline bool IsPreDownloadDownloading(const LauncherContext& context) {
  return context.preDownloadStateView.Read().present &&
         context.preDownloadStep.load() == static_cast<int32_t>(PreDownloadStep::Download);
}

}  // namespace ui
