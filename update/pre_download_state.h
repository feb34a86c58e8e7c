// The pre-download machine, which fetches the next game version into a
// pre-download folder beside the update chain. This is its first form: it
// has its steps and fields but ends at once, reporting nothing to fetch;
// the steps themselves come with the rest of the pipeline. Worker thread;
// the UI reads step.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/state.h"

enum class PreDownloadStep : int32_t {
  None = 0,
  Query = 1,
  Gate = 2,
  RemoteMap = 3,
  PatchList = 4,
  Download = 5,
  Finish = 6,
  Error = 7,
};

class PreDownloadState : public State {
 public:
  PreDownloadState() = default;  // of the game files; clears errorShown

  StateTypeId TypeId() const override { return StateTypeId::PreDownload; }
  void Enter(State* previous) override;
  // Removes the machine from its slot, so nothing of it is touched after.
  void Process() override;
  void Exit(State* next) override;

  std::atomic<PreDownloadStep> step{PreDownloadStep::None};
  int32_t pendingFiles = 0;
  bool hasWork = false;
};
