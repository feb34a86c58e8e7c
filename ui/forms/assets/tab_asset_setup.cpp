#include "ui/forms/assets/tab_asset_setup.h"

#include <cstdio>

#include "core/context/launcher_context.h"
#include "ui/forms/main/game_check_start.h"
#include "ui/forms/setup/setup_path_form.h"
#include "ui/kit/label.h"
#include "ui/kit/window.h"

namespace ui {

void TabAssetSetup::InitControls() {
  titleLabel_ = FindSubControlAs<Label>("text_title");
  if (titleLabel_ != nullptr) titleLabel_->SetTextId("STRING_SET_PATH");
  pathLabel_ = FindSubControlAs<Label>("text_set_path");
  if (pathLabel_ != nullptr)
    pathLabel_->SetText(LauncherContext::Instance().settings.Get().gamePath);
  if (Control* button = FindSubControl("btn_set_path")) {
    button->AttachClick(
        ToWeakCallback([this](const EventArgs& args) { return OnSetPathClick(args.sender); }));
  }
}

void TabAssetSetup::ReleaseControls() {
  pathLabel_ = nullptr;
  titleLabel_ = nullptr;
}

void TabAssetSetup::Refresh() {
  // Again with the literal cleared, so a changed language shows at once.
  if (titleLabel_ != nullptr) {
    titleLabel_->SetText("");
    titleLabel_->SetTextId("STRING_SET_PATH");
  }
  if (pathLabel_ != nullptr)
    pathLabel_->SetText(LauncherContext::Instance().settings.Get().gamePath);
}

bool TabAssetSetup::OnSetPathClick(Control* sender) {
  if (sender == nullptr || sender->GetName() != "btn_set_path") return true;
  Window* owner = FindKitWindow(LauncherContext::Instance().mainWindow.load());
  auto* form = new SetupPathForm(ToWeakCallback([this](int result) { OnSetupConfirmed(result); }));
  if (owner == nullptr || !form->ShowModal(owner)) {
    delete form;
    std::fputs("launcher: the install folder form could not be opened\n", stderr);
  }
  return true;
}

void TabAssetSetup::OnSetupConfirmed(int result) {
  if (result == 0) return;
  // Checked and downloaded; the player starts the game afterwards.
  if (StartInstall(false)) SendCaptionTelemetry("STRING_GET_GAME");
}

}  // namespace ui
