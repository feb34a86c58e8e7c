/*
 * Answers the pages' questions about the update machine and gives them the shared steps of filling
 * from a skin, binding clicks and refusing work while the game runs. The form pointer is set in
 * Init and cleared in Release, so code that runs outside that span has to allow for null.
 */
#include "ui/forms/setting/tab_page.h"

#include <utility>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/game/game_process.h"
#include "ui/forms/main/update_machine_phase.h"
#include "ui/forms/setting/setting_form.h"
#include "ui/kit/button.h"
#include "ui/kit/skin_builder.h"

namespace ui::SettingComponents {

bool IsUpdateMachineIdle() {
  return !IsUpdateMachineBusy(LauncherContext::Instance().currentStateView.Read());
}

bool IsGameChainRunning() {
  // One snapshot serves all the tests, so mode and busy describe the same moment.
  const StateSnapshot state = LauncherContext::Instance().currentStateView.Read();
  return state.present && state.mode == StateMode::GameFiles && IsUpdateMachineBusy(state);
}

bool TabLabel::Build(Window* window) {
  if (!FillBoxFromSkin(*this, std::string(kSkinFile), window)) return false;
  name_ = FindSubControlAs<Label>("tab_name");
  return true;
}

bool TabPage::Build(Window* window, const std::string& skinFile) {
  return FillBoxFromSkin(*this, skinFile, window);
}

void TabPage::Init(const std::string& name, SettingForm* form) {
  SetName(name);
  form_ = form;
}

void TabPage::Release() { form_ = nullptr; }

void TabPage::SetToolTipId(std::string_view control, const std::string& key) {
  if (Control* found = FindSubControl(control)) found->SetToolTipTextId(key);
}

Button* TabPage::BindClick(std::string_view name, std::function<void()> handler) {
  auto* button = FindSubControlAs<Button>(name);
  if (button == nullptr) return nullptr;
  button->AttachClick(ToWeakCallback([button, handler = std::move(handler)](const EventArgs& args) {
    if (args.sender == button) handler();
    // A click from another sender skips the handler but gets the same true.
    return true;
  }));
  return button;
}

bool TabPage::RefuseWhileGameRuns() {
  if (!IsGameRunning()) return false;
  LauncherContext& context = LauncherContext::Instance();
  if (context.BringGameToFront()) {
    // Cancel comes before the hide message, so the window's edits are dropped on this path.
    if (form_ != nullptr) form_->Cancel();
    context.NotifyMain(LM_HIDE_WINDOW, 0, 0);
    return true;
  }
  // After Release there is no form, and the box is shown with no owner window.
  context.ShowMsgBoxAsync(form_ != nullptr ? form_->GetHandle() : kNoWindow, "STRING_ERROR_NOTICE",
                          "STRING_ERROR_GAME_RUNNING", "", "STRING_CONFIRM", nullptr, false);
  return true;
}

}  // namespace ui::SettingComponents
