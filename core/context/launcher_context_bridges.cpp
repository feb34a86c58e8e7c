// The bridges between the UI thread and the worker: messages to the main
// window and the game, check and pre-download starters, dialog requests.
#include <memory>
#include <utility>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/language/kit_language.h"
#include "core/skin/skin_package.h"
#include "core/startup/thread_ids.h"

namespace {

constexpr const char kGameWindowProperty[] = "_ZEB_GAME_TW";
constexpr const char kGameWindowClass[] = "UnityWndClass";

}  // namespace

// Posts to the UI thread even when called from it, so the message arrives after the caller's
// current step. The window handle and host are read when the task runs, not when it is posted: a
// message sent before the main window exists is still delivered if the window appears before the
// task's turn, and is dropped otherwise.
void LauncherContext::NotifyMain(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  nbase::PostTaskToThread(kUiThread, [this, message, wParam, lParam] {
    const WindowHandle window = mainWindow.load();
    if (window == kNoWindow || uiHost == nullptr) return;
    uiHost->SendToWindow(window, message, wParam, lParam);
  });
}

void LauncherContext::NotifyGame(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  nbase::PostTaskToThread(kWorkerThread, [this, message, wParam, lParam] {
    if (windowTable == nullptr) return;
    // The window search is repeated only while the cached list is empty; a filled cache is used as
    // it stands. The lookup by class name below is the last resort when that search finds nothing.
    if (gameWindows.Get().empty()) FindGameWindows();
    const std::vector<WindowHandle> windows = gameWindows.Get();
    if (windows.empty()) {
      const WindowHandle fallback = windowTable->FindWindowByClass(kGameWindowClass);
      if (fallback != kNoWindow) windowTable->SendMessage(fallback, message, wParam, lParam);
      return;
    }
    for (WindowHandle window : windows) {
      // Cached handles can outlive their windows, so each one is tested just before sending.
      if (windowTable->IsWindow(window)) windowTable->SendMessage(window, message, wParam, lParam);
    }
  });
}

void LauncherContext::FindGameWindows() {
  std::vector<WindowHandle> found;
  if (windowTable != nullptr) {
    for (WindowHandle window : windowTable->EnumerateWindows()) {
      const auto value = windowTable->GetProperty(window, kGameWindowProperty);
      // The property must hold the window's own handle. Window 7 with the value 7 is taken; window
      // 7 with the value 5 is not.
      if (value && *value == window) found.push_back(window);
    }
  }
  // Replaces the whole list, so windows that have gone drop out, and without a window table the
  // cache becomes empty.
  gameWindows.Set(std::move(found));
}

void LauncherContext::StartLauncherCheck() {
  autoEnterGame = false;
  nbase::PostTaskToThread(kWorkerThread, [this] {
    if (workerServices.makePrepareState) {
      // ChangeState discards the new state when one of the same type and mode class is already
      // running, so a repeated request does not restart a running check.
      ChangeState(workerServices.makePrepareState(StateMode::LauncherFiles));
    }
  });
}

void LauncherContext::StartGameCheck(bool autoStart, bool honourDisable) {
  // Set before the task is posted, so the flag is in place when the new state is entered. With
  // autoStart and disableAutoEnterGame both true, honourDisable true gives false and honourDisable
  // false gives true.
  autoEnterGame = autoStart && !(honourDisable && overrides.disableAutoEnterGame);
  nbase::PostTaskToThread(kWorkerThread, [this] {
    if (workerServices.makePrepareState) {
      ChangeState(workerServices.makePrepareState(StateMode::GameFiles));
    }
  });
}

void LauncherContext::StartPreDownload() {
  nbase::PostTaskToThread(kWorkerThread, [this] {
    // Tested on the worker, where the slot is also filled, so the second of two quick calls finds
    // it occupied and does nothing.
    if (preDownloadState || !workerServices.makePreDownloadState) return;
    SetPreDownloadState(workerServices.makePreDownloadState());
    // The slot is filled before Enter, so the state can already be reached while it starts. The
    // second test covers a factory that returned null.
    if (preDownloadState) preDownloadState->Enter(nullptr);
  });
}

// With now set, the stop runs on the calling thread before returning. States belong to the worker,
// so only worker code may pass true.
void LauncherContext::StopPreDownload(bool now) {
  auto stop = [this] {
    if (!preDownloadState) return;
    // Exit must come first, because clearing the slot destroys the state; clearing also resets
    // preDownloadStep to 0.
    preDownloadState->Exit(nullptr);
    SetPreDownloadState(nullptr);
  };
  if (now) {
    stop();
  } else {
    nbase::PostTaskToThread(kWorkerThread, stop);
  }
}

void LauncherContext::ReloadSkinPackageAsync(std::function<void()> continuation) {
  nbase::PostTaskToThread(kUiThread, [this, continuation = std::move(continuation)]() mutable {
    LoadSkinPackage();
    // The language file is loaded here only when there is no host or its reload reports failure.
    if (uiHost == nullptr || !uiHost->ReloadSkinPackage()) {
      LoadLanguageFile(KitLanguageCode().Get());
    }
    resourcesChanged = 0;
    // NotifyMain queues a further UI task, so the reload message is sent after this lambda has
    // finished.
    if (LoadCommonConfig()) NotifyMain(LM_RELOAD_UI, 0, 0);
    // Posted last, so the continuation sees the newly loaded skin, language and configuration.
    nbase::PostTaskToThread(kWorkerThread, std::move(continuation));
  });
}

void LauncherContext::ShowMsgBoxAsync(WindowHandle parent, const std::string& titleKey,
                                      const std::string& textKey, const std::string& noKey,
                                      const std::string& yesKey, std::function<void(int)> callback,
                                      bool swapButtons) {
  // Counted on the calling thread before anything is posted, so a check made right after this call
  // already sees the box as open.
  msgBoxOpen.Open();
  msgBoxShown = true;
  MsgBoxRequest request;
  request.parent = parent;
  request.title.key = titleKey;
  request.content.key = textKey;
  request.noButton.key = noKey;
  request.yesButton.key = yesKey;
  request.callback = std::move(callback);
  request.swapButtons = swapButtons;
  // Hands the count taken above to the request; the later steps use this flag to know that they
  // must give it back if the box never appears.
  request.setsMsgBoxOpen = true;
  PostMsgBoxRequest(std::move(request));
}

void LauncherContext::ShowErrorNotice(const std::string& textKey) {
  ShowMsgBoxAsync(kNoWindow, "STRING_ERROR_NOTICE", textKey, "", "STRING_CONFIRM", nullptr, false);
}

void LauncherContext::PostMsgBox(WindowHandle parent, const std::string& titleKey,
                                 const std::string& titleText, const std::string& textKey,
                                 const std::string& textLiteral, const std::string& noKey,
                                 const std::string& yesKey, const std::string& noText,
                                 const std::string& yesText, std::function<void(int)> callback,
                                 bool swapButtons) {
  // Unlike ShowMsgBoxAsync, this neither raises the open count nor sets the flag, so the box is
  // not counted in msgBoxOpen here.
  MsgBoxRequest request;
  request.parent = parent;
  request.title = {titleKey, titleText};
  request.content = {textKey, textLiteral};
  request.noButton = {noKey, noText};
  request.yesButton = {yesKey, yesText};
  request.callback = std::move(callback);
  request.swapButtons = swapButtons;
  PostMsgBoxRequest(std::move(request));
}

void LauncherContext::PostMsgBoxRequest(MsgBoxRequest request) {
  // A request that never reaches thread 0 must not leave its count behind.
  const bool setsOpen = request.setsMsgBoxOpen;
  const bool posted = nbase::PostTaskToThread(
      kUiThread,
      [this, request = std::move(request)]() mutable { ShowMsgBoxOnUi(std::move(request)); });
  if (!posted && setsOpen) msgBoxOpen.Close();
}

void LauncherContext::ShowMsgBoxOnUi(MsgBoxRequest request) {
  const bool setsOpen = request.setsMsgBoxOpen;
  // Resolved only now, so a box requested without a parent gets the main window of the moment it
  // is shown.
  if (request.parent == kNoWindow) request.parent = mainWindow.load();
  // A box that cannot be shown still answers its caller (0, as a close
  // would), so nobody waits for ever; unless the host answered it already.
  auto callback = std::make_shared<std::function<void(int)>>(std::move(request.callback));
  // Shared by the wrapper and the fallback task below, because the request, wrapper included, is
  // moved into the host and cannot be consulted afterwards.
  auto answered = std::make_shared<bool>(false);
  if (*callback) {
    request.callback = [callback, answered](int answer) {
      *answered = true;
      (*callback)(answer);
    };
  }
  // The tests run left to right, so the request is moved only when both a parent and a host exist.
  const bool shown =
      request.parent != kNoWindow && uiHost != nullptr && uiHost->ShowMsgBox(std::move(request));
  if (shown) return;
  if (setsOpen) msgBoxOpen.Close();
  if (*callback) {
    // Posted instead of called directly, and the flag is read when the task runs, so an answer
    // given in the meantime suppresses the 0 and the caller is not answered twice.
    nbase::PostTaskToThread(kUiThread, [callback, answered] {
      if (!*answered) (*callback)(0);
    });
  }
}

void LauncherContext::ShowOptionsBoxAsync(const std::string& titleKey, const std::string& groupName,
                                          std::vector<std::string> optionKeys,
                                          const std::string& confirmKey,
                                          std::function<void(int)> callback) {
  OptionsBoxRequest request{titleKey, groupName,  std::move(optionKeys),
                            0,        confirmKey, std::move(callback)};
  nbase::PostTaskToThread(kUiThread, [this, request = std::move(request)]() mutable {
    const WindowHandle parent = mainWindow.load();
    // A request dropped here never runs its callback, so callers must not depend on an answer.
    if (parent == kNoWindow || uiHost == nullptr) return;
    uiHost->ShowOptionsBox(parent, std::move(request));
  });
}
