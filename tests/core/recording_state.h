// A state that writes what happens to it into a shared log, for tests of
// state switching.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/context/state.h"

namespace coretest {

class RecordingState : public State {
 public:
  RecordingState(std::string name, StateTypeId type, StateMode stateMode,
                 std::shared_ptr<std::vector<std::string>> log)
      : State(stateMode), name_(std::move(name)), type_(type), log_(std::move(log)) {}
  ~RecordingState() override { log_->push_back(name_ + ".deleted"); }

  StateTypeId TypeId() const override { return type_; }
  void Enter(State* previous) override {
    log_->push_back(name_ + ".Enter(" + Name(previous) + ")");
  }
  void Process() override { log_->push_back(name_ + ".Process"); }
  void Exit(State* next) override { log_->push_back(name_ + ".Exit(" + Name(next) + ")"); }

 private:
  static std::string Name(State* state) {
    // The cast gives null for a null pointer and for a state of another type, so both are logged
    // as "null".
    auto* recording = dynamic_cast<RecordingState*>(state);
    return recording ? recording->name_ : "null";
  }

  std::string name_;
  StateTypeId type_;
  std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace coretest
