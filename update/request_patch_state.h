// Fetches the patch list of the installed version; whatever the answer,
// the chain goes on to the download (without a list, every file is fetched
// whole). Worker thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/context/state.h"

class RequestPatchState : public State {
 public:
  explicit RequestPatchState(StateMode stateMode) : State(stateMode) {}

  StateTypeId TypeId() const override { return StateTypeId::RequestPatch; }
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* /*next*/) override {}
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;

  std::string patchKey;
};
