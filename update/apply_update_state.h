// Puts the downloaded files of an update in their places: the launcher's in
// one pass, the game's in slices of about a second per worker tick, then
// commits the new version map. Worker thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/apply_list.h"
#include "core/state.h"

class ApplyUpdateState : public State {
 public:
  explicit ApplyUpdateState(StateMode stateMode);

  StateTypeId TypeId() const override { return StateTypeId::ApplyUpdate; }
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* next) override;

  void ApplyLauncherFiles();
  void ApplyGameFilesSlice();

  int32_t totalFiles = 0;
  std::vector<std::string> workList;
  std::vector<std::string> failedList;
  ApplyList applyList;
  bool fileOccupied = false;
  bool restartManagerTried = false;
  std::string lockerNames;
};

// The skin-reload continuation: on the worker, a new EnterGameState.
void EnterGameAfterSkinReload();
