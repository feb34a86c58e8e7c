/*
 * Fills the context's two factory slots, one for the chain's first state and one for the
 * pre-download state, which is refused while the chain runs.
 */
#include "update/update_pipeline_install.h"

#include <memory>

#include "core/context/launcher_context.h"
#include "update/pre_download_state.h"
#include "update/prepare_state.h"

bool BlocksPreDownload(const State* current) {
  if (current == nullptr) return false;
  // Relies on the numeric order of StateTypeId: a chain state blocks only if its id lies from
  // Prepare to ApplyUpdate.
  const auto type = static_cast<int32_t>(current->TypeId());
  return type >= static_cast<int32_t>(StateTypeId::Prepare) &&
         type <= static_cast<int32_t>(StateTypeId::ApplyUpdate);
}

void InstallUpdatePipeline(LauncherContext& context) {
  WorkerServices& services = context.workerServices;
  services.makePrepareState = [](StateMode mode) -> std::unique_ptr<State> {
    return std::make_unique<PrepareState>(mode);
  };
  services.makePreDownloadState = []() -> std::unique_ptr<State> {
    // Checked at each call, not at installation, so callers must expect null.
    if (BlocksPreDownload(LauncherContext::Instance().CurrentState())) return nullptr;
    return std::make_unique<PreDownloadState>();
  };
}
