// The resting state at the end of every update chain: offers the launcher's
// self-update or starts the game, then drives the periodic refresh, launcher
// check, queued telemetry and pre-download probe. Worker thread only, except
// the two confirm callbacks, which run on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"

class EnterGameState : public State {
 public:
  EnterGameState();

  StateTypeId TypeId() const override { return StateTypeId::EnterGame; }
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* /*next*/) override {}
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;

  uint32_t refreshPeriod = 0;
  uint32_t launcherCheckPeriod = 0;
  uint32_t probePeriod = 0;
  int32_t probeStep = 0;
  std::vector<std::string> dlcAddrList;
  std::vector<std::string> preDlcAddrList;
};

// Result callbacks of the launcher-update prompts; UI thread.
void ConfirmLauncherUpdate(int answer);
void ConfirmForcedLauncherUpdate(int answer);
