// The main window's pre-download area: its four views in "tab_predlc", the
// messages that switch and feed them, and the game's pre-download queries.
#include <memory>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/predlc/tab_predlc.h"
#include "ui/forms/predlc/tab_predlc_download.h"
#include "ui/kit/tab_box.h"
#include "update/pre_download_state.h"

namespace ui {

namespace {

// Returns each kind as its base type so that InitPreDlcViews can hold all four in one array; owner
// is set before Build runs.
template <typename View>
std::unique_ptr<TabPreDlc> BuildView(Window* window, TabBox* owner) {
  auto view = std::make_unique<View>();
  view->owner = owner;
  // A view whose file is missing stays empty; the others still work.
  view->Build(window, View::kSkinFile);
  return view;
}

}  // namespace

void MainForm::InitPreDlcViews() {
  preDlcTabs_ = FindControlAs<TabBox>("tab_predlc");
  if (preDlcTabs_ == nullptr) return;
  // The order must follow the PREDLC_VIEW numbers, because the loop below uses the same index for
  // this array and for the tab position.
  std::unique_ptr<TabPreDlc> views[] = {BuildView<TabPreDlc>(this, preDlcTabs_),
                                        BuildView<TabPreDlcBefore>(this, preDlcTabs_),
                                        BuildView<TabPreDlcDownload>(this, preDlcTabs_),
                                        BuildView<TabPreDlcFinish>(this, preDlcTabs_)};
  for (int index = PREDLC_VIEW_NONE; index <= PREDLC_VIEW_FINISH; ++index) {
    // Moving the pointer into AddAt empties the array slot, so the view is remembered here and
    // used only if the tab box accepted it.
    TabPreDlc* view = views[index].get();
    if (preDlcTabs_->AddAt(std::move(views[index]), index)) view->InitControls();
  }
  preDlcTabs_->SelectItem(PREDLC_VIEW_NONE);
}

// The views release their controls before RemoveAll, as they can only be reached through the tab
// box. A second call finds the null pointer and does nothing.
void MainForm::ReleasePreDlcViews() {
  if (preDlcTabs_ == nullptr) return;
  for (int index = 0; index < preDlcTabs_->GetCount(); ++index) {
    if (auto* view = dynamic_cast<TabPreDlc*>(preDlcTabs_->GetItemAt(index))) {
      view->ReleaseControls();
    }
  }
  preDlcTabs_->RemoveAll();
  preDlcTabs_ = nullptr;
}

TabPreDlc* MainForm::CurrentPreDlcView() const {
  if (preDlcTabs_ == nullptr) return nullptr;
  return dynamic_cast<TabPreDlc*>(preDlcTabs_->GetItemAt(preDlcTabs_->GetCurSel()));
}

// Null whenever another view is selected, even though the download view still exists in its tab.
TabPreDlcDownload* MainForm::CurrentPreDlcDownloadView() const {
  return dynamic_cast<TabPreDlcDownload*>(CurrentPreDlcView());
}

void MainForm::ShowPreDlcView(uintptr_t view, intptr_t code) {
  if (preDlcTabs_ == nullptr) return;
  // The parameter is unsigned, so a negative number sent as wParam arrives as a huge value and
  // keeps the selection. For example, 2 selects tab 2, while 7 or -1 only refreshes the current
  // view.
  if (view <= static_cast<uintptr_t>(PREDLC_VIEW_FINISH)) {
    preDlcTabs_->SelectItem(static_cast<int>(view));
  }
  RefreshPreDlcView(static_cast<int32_t>(code));
}

void MainForm::RefreshPreDlcView(int32_t code) {
  if (TabPreDlc* current = CurrentPreDlcView()) current->Refresh(code);
}

// True means the message belongs to this area, not that something changed: it is also returned
// when the tabs were never found.
bool MainForm::HandlePreDlcMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case LM_PREDLC_VIEW:
      ShowPreDlcView(wParam, lParam);
      return true;
    case LM_UI_TICK:
      OnPreDlcTick();
      return true;
    default:
      return false;
  }
}

void MainForm::HandlePreDlcTransfer(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TabPreDlcDownload* download = CurrentPreDlcDownloadView();
  if (download == nullptr) return;
  if (message == LM_DOWNLOAD_SPEED) {
    download->ShowSpeed(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
  } else if (message == LM_DOWNLOAD_PROGRESS) {
    download->ShowProgress(static_cast<int64_t>(wParam), static_cast<int64_t>(lParam));
  } else if (message == LM_DOWNLOAD_PAUSED) {
    download->ShowPaused(lParam);
  }
}

void MainForm::OnPreDlcTick() {
  if (preDlcTabs_ == nullptr) return;
  if (TabPreDlcDownload* download = CurrentPreDlcDownloadView()) {
    download->AnimateDots();
    return;
  }
  // The popup belongs to the download view alone.
  auto* download = dynamic_cast<TabPreDlcDownload*>(preDlcTabs_->GetItemAt(PREDLC_VIEW_DOWNLOAD));
  if (download != nullptr) download->ClosePopup();
}

// Each of the three queries gets a reply whichever view is selected, with zeros or
// PREDLC_STATE_NONE standing for nothing to report.
void MainForm::AnswerPreDlcQuery(uint32_t message) {
  LauncherContext& context = LauncherContext::Instance();
  const TabPreDlcDownload* download = CurrentPreDlcDownloadView();
  switch (message) {
    case GM_QUERY_PREDLC_STATE:
      if (const TabPreDlc* current = CurrentPreDlcView()) {
        current->ReportStateToGame();
      } else {
        context.NotifyGame(GM_PREDLC_STATE, 0, PREDLC_STATE_NONE);
      }
      break;
    case GM_QUERY_PREDLC_PROGRESS:
      // The total goes first and the done amount second. Unlike the speed below, they are still
      // reported while the view shows its paused look.
      context.NotifyGame(GM_PREDLC_PROGRESS,
                         download != nullptr ? static_cast<uintptr_t>(download->total) : 0,
                         download != nullptr ? static_cast<intptr_t>(download->done) : 0);
      break;
    case GM_QUERY_PREDLC_SPEED: {
      // Nothing moves while the view shows its paused look.
      const bool moving = download != nullptr && !download->ShowsPausedLook();
      context.NotifyGame(GM_PREDLC_SPEED, moving ? static_cast<uintptr_t>(download->remaining) : 0,
                         moving ? static_cast<intptr_t>(download->speed) : 0);
      break;
    }
    default:
      break;
  }
}

}  // namespace ui
