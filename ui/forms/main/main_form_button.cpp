// The main window's main button and the asset views beside it: building
// and releasing the views, the caption and the automatic continue and
// update, the click, the paused caption and the transfer reports.
#include <cstdio>
#include <memory>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/game/game_process.h"
#include "download/download_manager.h"
#include "ui/forms/assets/tab_asset.h"
#include "ui/forms/assets/tab_asset_check.h"
#include "ui/forms/assets/tab_asset_download.h"
#include "ui/forms/assets/tab_asset_setup.h"
#include "ui/forms/main/game_check_start.h"
#include "ui/forms/main/main_button_rules.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/main/update_machine_phase.h"
#include "ui/kit/button.h"
#include "ui/kit/tab_box.h"

namespace ui {

namespace {

// OnMainButtonClick has no branch for this caption, so a click while it shows starts nothing.
constexpr char kPausedCaption[] = "STRING_DLC_PAUSED";

LauncherContext& Context() { return LauncherContext::Instance(); }

// Each instantiation has the same function type whatever View is, which lets InitAssetViews keep
// the four makers in one table.
template <typename View>
std::unique_ptr<TabAsset> MakeView() {
  return std::make_unique<View>();
}

}  // namespace

void MainForm::InitAssetViews() {
  mainButton_ = FindControlAs<Button>("btn_game");
  assetTabs_ = FindControlAs<TabBox>("tab_assets");
  // The button and the tabs are kept both or neither; the other methods treat a null in either as
  // an area that was not set up and return early.
  if (mainButton_ == nullptr || assetTabs_ == nullptr) {
    mainButton_ = nullptr;
    assetTabs_ = nullptr;
    return;
  }
  savedButtonTextId_.clear();
  struct ViewKind {
    std::unique_ptr<TabAsset> (*make)();
    std::string_view skinFile;
  };
  // The position in this table becomes the tab index, so the order must match the view numbers
  // given to SelectItem, here ASSET_VIEW_NONE and look.view in RefreshMainButton.
  const ViewKind kinds[] = {{MakeView<TabAsset>, TabAsset::kSkinFile},
                            {MakeView<TabAssetSetup>, TabAssetSetup::kSkinFile},
                            {MakeView<TabAssetDownload>, TabAssetDownload::kSkinFile},
                            {MakeView<TabAssetCheck>, TabAssetCheck::kSkinFile}};
  for (int index = 0; index < static_cast<int>(std::size(kinds)); ++index) {
    std::unique_ptr<TabAsset> view = kinds[index].make();
    if (!view->Build(this, kinds[index].skinFile)) {
      std::fprintf(stderr, "launcher: the skin file %s cannot be read; its view stays empty\n",
                   std::string(kinds[index].skinFile).c_str());
    }
    // The raw pointer is taken before the move empties view, and it is used only when AddAt
    // reports that the tab box took the view.
    TabAsset* added = view.get();
    if (assetTabs_->AddAt(std::move(view), index)) added->InitControls();
  }
  mainButton_->AttachClick(
      ToWeakCallback([this](const EventArgs& args) { return OnMainButtonClick(args.sender); }));
  // Until the first RefreshMainButton decides otherwise, the button shows the start caption but
  // cannot be clicked.
  mainButton_->SetTextId("STRING_START_GAME");
  mainButton_->SetEnabled(false);
  assetTabs_->SelectItem(ASSET_VIEW_NONE);
}

// Each view releases its controls while it is still in the tab box, so this loop has to come
// before RemoveAll. The nulls at the end turn later refreshes and progress reports into no-ops.
void MainForm::ReleaseAssetViews() {
  if (assetTabs_ != nullptr) {
    for (int index = 0; index < assetTabs_->GetCount(); ++index) {
      if (auto* view = dynamic_cast<TabAsset*>(assetTabs_->GetItemAt(index))) {
        view->ReleaseControls();
      }
    }
    assetTabs_->RemoveAll();
  }
  assetTabs_ = nullptr;
  mainButton_ = nullptr;
}

template <typename View>
View* MainForm::CurrentAssetView() const {
  if (assetTabs_ == nullptr || mainButton_ == nullptr) return nullptr;
  return dynamic_cast<View*>(assetTabs_->GetItemAt(assetTabs_->GetCurSel()));
}

// Collects the state into MainButtonInputs, lets DecideMainButton choose the look, then applies it
// in order: caption, enabled state, automatic start, view. The caption on show is itself an input,
// so the result can depend on the previous refresh.
void MainForm::RefreshMainButton() {
  if (mainButton_ == nullptr || assetTabs_ == nullptr) return;
  LauncherContext& context = Context();
  MainButtonInputs inputs;
  inputs.state = context.currentStateView.Read();
  // The machine's own state shows: the check asked for is under way.
  if (IsUpdateMachineBusy(inputs.state)) ReleaseGameCheckLatch();
  // Read after the release above, so a machine already at work is not also counted as a latched
  // check.
  inputs.checkLatched = IsGameCheckLatched();
  inputs.paused = DownloadManager::GetInstance().paused;
  inputs.hasTmpVersionMap = context.HasTmpVersionMap();
  inputs.hasGameExecutable = context.HasGameExecutable(std::string());
  inputs.gameVersionChanged = context.GameVersionChanged();
  inputs.autoUpdate = context.settings.Get().autoUpdate;
  inputs.errorShown = context.errorShown;
  inputs.msgBoxOpen = context.msgBoxOpen.load();
  inputs.msgBoxShown = context.msgBoxShown;
  inputs.gameRunning = IsGameRunning();
  inputs.caption = mainButton_->GetTextId();
  const MainButtonLook look = DecideMainButton(inputs);

  if (look.caption != mainButton_->GetTextId()) {
    mainButton_->SetText("");
    mainButton_->SetTextId(look.caption);
  }
  mainButton_->SetEnabled(look.enabled);
  // Telemetry before the check, as the player's click would have it after.
  if (look.action != AutoAction::None) {
    SendCaptionTelemetry(look.caption);
    StartLatchedGameCheck(true, true);
    // Overrides the enabled state applied just above, so no click can follow the automatic start
    // until a later refresh enables the button.
    mainButton_->SetEnabled(false);
  }
  // A negative view keeps the selection. The refresh below runs either way and goes to the view
  // selected by then.
  if (look.view >= 0) assetTabs_->SelectItem(look.view);
  if (auto* view = CurrentAssetView<TabAsset>()) view->Refresh();
}

bool MainForm::OnMainButtonClick(Control* sender) {
  if (sender == nullptr || sender != mainButton_) return true;
  LauncherContext& context = Context();
  std::vector<int> freeSlots;
  if (CountGameInstances(freeSlots) > 0) {
    context.ShowErrorNotice("STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
    return true;
  }
  // The button is disabled while the machine works, but a click may have
  // been on its way when a check began.
  if (IsUpdateMachineBusy(context.currentStateView.Read()) || IsGameCheckLatched()) return true;
  // The caption's text id decides what the click does. It is copied, so the telemetry below names
  // the caption that was clicked even if the start changes it.
  const std::string caption = mainButton_->GetTextId();
  bool started = false;
  // For example, STRING_UPDATE_GAME starts the check with (true, true), as the automatic start
  // does, while STRING_START_GAME passes false as the second argument. A caption matching no
  // branch leaves started false.
  if (caption == "STRING_GET_GAME") {
    started = StartInstall(true);
  } else if (caption == "STRING_START_GAME") {
    started = StartLatchedGameCheck(true, false);
  } else if (caption == "STRING_DOWNLOAD_CONTINUE" || caption == "STRING_UPDATE_GAME") {
    started = StartLatchedGameCheck(true, true);
  }
  // A start that was declined sends no telemetry and leaves the button enabled for another try.
  if (!started) return true;
  mainButton_->SetEnabled(false);
  SendCaptionTelemetry(caption);
  return true;
}

// Only 1 means paused; any other value restores the saved caption. With STRING_UPDATE_GAME on
// show, 1 saves it and shows the paused caption, and a following 0 brings it back.
void MainForm::ShowPausedCaption(intptr_t paused) {
  if (mainButton_ == nullptr) return;
  if (paused == 1) {
    // A second pause report must not save the paused caption itself.
    if (mainButton_->GetTextId() != kPausedCaption) savedButtonTextId_ = mainButton_->GetTextId();
    mainButton_->SetText("");
    mainButton_->SetTextId(kPausedCaption);
    return;
  }
  // Nothing has been saved when no pause came first, so such a resume leaves the caption alone.
  if (savedButtonTextId_.empty()) return;
  mainButton_->SetText("");
  mainButton_->SetTextId(savedButtonTextId_);
}

intptr_t MainForm::HandleAssetMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // While the pre-download machine downloads, transfer reports are its own.
  if (message != LM_CHECK_PROGRESS && IsPreDownloadDownloading(Context())) {
    HandlePreDlcTransfer(message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case LM_CHECK_PROGRESS:
      // Only the selected view receives a report: the check view takes both parameters, the
      // download view just lParam, and with another view selected the report is dropped.
      if (auto* check = CurrentAssetView<TabAssetCheck>()) {
        check->ShowCheckProgress(wParam, lParam);
      } else if (auto* download = CurrentAssetView<TabAssetDownload>()) {
        download->ShowApplyProgress(lParam);
      }
      break;
    case LM_DOWNLOAD_SPEED:
      if (auto* download = CurrentAssetView<TabAssetDownload>()) {
        download->ShowSpeed(static_cast<int32_t>(wParam), static_cast<double>(lParam));
      }
      break;
    case LM_DOWNLOAD_PROGRESS:
      if (auto* download = CurrentAssetView<TabAssetDownload>()) {
        download->ShowProgress(static_cast<int64_t>(wParam), static_cast<int64_t>(lParam));
      }
      break;
    case LM_DOWNLOAD_PAUSED:
      if (auto* download = CurrentAssetView<TabAssetDownload>()) download->ShowPaused(lParam);
      // Runs whichever view is selected, so the button follows the pause even when the download
      // view is not on show.
      ShowPausedCaption(lParam);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace ui
