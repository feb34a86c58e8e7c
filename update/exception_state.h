// Where a failed game chain rests: shows the error dialog, with a retry
// button that starts a new game check. Worker thread only; the dialog's
// callback runs on the UI thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/context/state.h"

class ExceptionState : public State {
 public:
  ExceptionState(int32_t failedErrorCode, std::string failedErrorText,
                 std::string failedErrorDetail, bool showRetry, std::string failedExtraText);

  StateTypeId TypeId() const override { return StateTypeId::Exception; }
  void Enter(State* previous) override;
  void Process() override {}
  void Exit(State* /*next*/) override {}

  bool retry = false;
};

// Result callback of the error dialog: a non-zero answer retries.
void OnErrorDialogChoice(int answer);
