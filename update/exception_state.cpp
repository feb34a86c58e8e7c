#include "update/exception_state.h"

#include <utility>

#include "base/thread_registry.h"
#include "core/thread_ids.h"

ExceptionState::ExceptionState(int32_t failedErrorCode, std::string failedErrorText,
                               std::string failedErrorDetail, bool showRetry,
                               std::string failedExtraText)
    : State(StateMode::GameFiles), retry(showRetry) {
  errorCode = failedErrorCode;
  errorText = std::move(failedErrorText);
  errorDetail = std::move(failedErrorDetail);
  extraText = std::move(failedExtraText);
}

void ExceptionState::Enter(State* /*previous*/) { nbase::AssertOnThread(kWorkerThread); }

void OnErrorDialogChoice(int /*answer*/) {}
