// The abstract base of the update states. The launcher context owns the
// current state and the pre-download machine; the states themselves live in
// the update pipeline. Worker thread only, except where a field says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class StateTypeId : int32_t {
  Base = 0,
  Prepare = 1,
  RequestRemote = 2,
  CheckVersion = 3,
  RequestPatch = 4,
  DownloadFiles = 5,
  ApplyUpdate = 6,
  EnterGame = 7,
  Exception = 8,
  PreDownload = 9,
};

enum class StateMode : int32_t {
  LauncherFiles = 0,
  GameFiles = 1,
};

class State {
 public:
  // Constructing any state clears LauncherContext::errorShown.
  State();
  explicit State(StateMode stateMode);
  virtual ~State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  virtual StateTypeId TypeId() const { return StateTypeId::Base; }
  virtual void Enter(State* previous) = 0;
  virtual void Process() = 0;
  virtual void Exit(State* next) = 0;
  virtual void OnFileDownloaded(int /*code*/, const std::string& /*url*/,
                                const std::string& /*message*/) {}
  virtual void OnHttpResponse(int /*code*/, const std::string& /*url*/, const uint8_t* /*body*/,
                              int /*length*/, const std::string& /*message*/) {}
  virtual void OnProbeResult(int /*code*/, const std::string& /*url*/, bool /*exists*/,
                             const std::string& /*message*/) {}
  virtual void OnProgress(double /*bytesPerSecond*/) {}

  // "patchs/<installed version>/name": the game's version text as it
  // stands, the launcher's with each "." turned into "_".
  std::string BuildPatchPath(std::string_view name) const;

  StateMode mode = StateMode::GameFiles;
  // 0 pending, > 0 done, < 0 failed.
  int32_t result = 0;
  int32_t errorCode = 0;
  std::string errorText;
  std::string errorDetail;
  std::string extraText;
};
