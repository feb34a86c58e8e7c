// A state of the update machine that only names its type and mode, for
// tests that make it current.
#pragma once

#include "core/context/state.h"

namespace formstest {

class StandInState final : public State {
 public:
  StandInState(StateTypeId type, StateMode stateMode) : State(stateMode), type_(type) {}
  StateTypeId TypeId() const override { return type_; }
  void Enter(State*) override {}
  void Process() override {}
  void Exit(State*) override {}

 private:
  StateTypeId type_;
};

}  // namespace formstest
