// Fetches the remote version map of the chain from the content servers and
// keeps it as the temporary map file until the update is committed. Worker
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/context/state.h"

class RequestRemoteState : public State {
 public:
  explicit RequestRemoteState(StateMode stateMode) : State(stateMode) {}

  StateTypeId TypeId() const override { return StateTypeId::RequestRemote; }
  // The map request answers before Enter returns.
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* /*next*/) override {}
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;

  std::string remoteKey;
  std::string tmpPath;
};
