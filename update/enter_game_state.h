// The resting state at the end of every update chain: offers the launcher's
// self-update or starts the game, then drives the periodic content refresh,
// launcher check, queued telemetry and pre-download probe. Worker thread
// only, except the two confirm callbacks, which run on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context/state.h"

class EnterGameState : public State {
 public:
  EnterGameState();

  StateTypeId TypeId() const override { return StateTypeId::EnterGame; }
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* /*next*/) override {}
  // The probe's replies; every step blocks, so a whole probe runs inside
  // one Process.
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;

  void OnPreDownloadQueryReply(const std::string& reply);
  void OnCdnVersionMap(const std::string& reply);
  void OnPreDownloadVersionMap(const std::string& reply);
  void OnPreDownloadPatchList(const std::string& reply);
  void EvaluatePreDownload();

  uint32_t refreshPeriod = 0;
  uint32_t launcherCheckPeriod = 0;
  uint32_t probePeriod = 0;
  int32_t probeStep = 0;
  std::vector<std::string> dlcAddrList;
  std::vector<std::string> preDlcAddrList;

 private:
  void StartGame();
  void RunProbe();
  void OnGateReply(const std::string& reply);
  // Sets probeStep, puts the list in place and asks; the reply arrives
  // before this returns.
  void Request(int32_t step, const std::vector<std::string>& base, const std::string& path);
};

// Result callbacks of the launcher-update prompts; UI thread.
void ConfirmLauncherUpdate(int answer);
void ConfirmForcedLauncherUpdate(int answer);

// The next tick of the idle state looks for a pre-download offer at once,
// whatever its period; worker thread.
void ProbePreDownloadSoon();

// The tick values all EnterGameState objects share go back to their start.
void ResetEnterGameTicksForTesting();
