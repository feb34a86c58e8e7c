#include "update/exception_state.h"

#include <utility>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/startup/thread_ids.h"
#include "update/state_error_dialog.h"

ExceptionState::ExceptionState(int32_t failedErrorCode, std::string failedErrorText,
                               std::string failedErrorDetail, bool showRetry,
                               std::string failedExtraText)
    : State(StateMode::GameFiles), retry(showRetry) {
  errorCode = failedErrorCode;
  errorText = std::move(failedErrorText);
  errorDetail = std::move(failedErrorDetail);
  extraText = std::move(failedExtraText);
  // Already when the state is published, before its Enter (see there).
  LauncherContext::Instance().errorShown = true;
}

void ExceptionState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  // Set before the main window hears of the state: its button must not
  // take a failed download for one to continue by itself.
  context.errorShown = true;
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  // Without retry the creator has put its own question to the player.
  if (retry) ShowStateError(*this, "STRING_CANCEL", "STRING_ERROR_RETRY", OnErrorDialogChoice);
}

void OnErrorDialogChoice(int answer) {
  if (answer != 0) LauncherContext::Instance().StartGameCheck(true, true);
}
