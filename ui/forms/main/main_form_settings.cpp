// The main window's side of the settings window: opening it, refreshing
// its pages with the state, and closing it when the window hides.
#include "core/context/launcher_context.h"
#include "core/game/game_process.h"
#include "ui/forms/main/main_button_rules.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/setting/setting_form.h"

namespace ui {

namespace {

// Whether the main button's automatic update could start now.
bool AutoUpdatePossible() {
  LauncherContext& context = LauncherContext::Instance();
  MainButtonInputs inputs;
  inputs.autoUpdate = context.settings.Get().autoUpdate;
  inputs.errorShown = context.errorShown;
  inputs.msgBoxOpen = context.msgBoxOpen.load();
  inputs.gameRunning = IsGameRunning();
  return AutoUpdateAllowed(inputs);
}

}  // namespace

void MainForm::BindSettingsButton() {
  GetRoot()->AttachBubbledEvent(
      EventType::Click, ToWeakCallback([this](const EventArgs& args) {
        if (args.sender != nullptr && args.sender->GetName() == "btn_settings") {
          OnSettingsClick();
        }
        return true;
      }));
}

void MainForm::OnSettingsClick() {
  if (FindKitWindowByClass(SettingForm::kClassName) != nullptr) return;
  const bool possibleBefore = AutoUpdatePossible();
  auto* form = new SettingForm();
  if (!form->Create(this, SettingForm::kClassName, WindowKind::Dialog)) {
    delete form;
    return;
  }
  form->SetCloseCallback(ToWeakCallback([this, possibleBefore](int result) {
    // Confirmed settings may allow the automatic update that was not
    // possible before; the main button starts it.
    if (result != 0 && !possibleBefore && AutoUpdatePossible()) {
      RefreshMainButton();
    }
  }));
  form->ShowModalDialog();
}

void MainForm::RefreshSettingPages() {
  if (auto* form = dynamic_cast<SettingForm*>(FindKitWindowByClass(SettingForm::kClassName))) {
    form->RefreshPages();
  }
}

void MainForm::CloseSettingsForHide() {
  if (auto* form = dynamic_cast<SettingForm*>(FindKitWindowByClass(SettingForm::kClassName))) {
    form->CloseKeepingEdits();
  }
}

}  // namespace ui
