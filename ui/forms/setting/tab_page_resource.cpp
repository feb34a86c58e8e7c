#include "ui/forms/setting/tab_page_resource.h"

#include "core/context/launcher_context.h"
#include "core/files/path_text.h"
#include "core/text/utf16_length.h"
#include "telemetry/telemetry_posters.h"
#include "ui/forms/boxes/folder_dialog.h"
#include "ui/forms/setting/setting_form.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"

namespace ui::SettingComponents {

namespace {

LauncherContext& Context() { return LauncherContext::Instance(); }

}  // namespace

void TabPageResource::Init(const std::string& name, SettingForm* form) {
  TabPage::Init(name, form);
  SetToolTipId("local_tip", "STRING_RESOURCE_LOCAL_TIP");
  SetToolTipId("repair_tip", "STRING_RESOURCE_REPAIR_TIP");
  gamePath_ = FindSubControlAs<Label>("text_game_path");
  // The stored folder, not the copy's: this page acts on the settings.
  if (gamePath_ != nullptr) gamePath_->SetText(Context().settings.Get().gamePath);
  findGame_ = BindClick("btn_find_game", [this] { OnFindGameClick(); });
  repairGame_ = BindClick("btn_repair_game", [this] { OnRepairClick(); });
  Refresh();
}

void TabPageResource::Release() {
  gamePath_ = nullptr;
  findGame_ = repairGame_ = nullptr;
  TabPage::Release();
}

void TabPageResource::Refresh() {
  if (findGame_ != nullptr) findGame_->SetEnabled(!IsGameChainRunning());
  if (repairGame_ != nullptr) repairGame_->SetEnabled(IsUpdateMachineIdle());
}

void TabPageResource::OnFindGameClick() {
  if (form() == nullptr) return;
  ShowFolderDialog(form(), ToWeakCallback([this](int ok, const std::string& path) {
                     OnGameFolderChosen(ok, path);
                   }));
}

void TabPageResource::OnGameFolderChosen(int ok, const std::string& path) {
  if (ok == 0 || form() == nullptr) return;
  LauncherContext& context = Context();
  const WindowHandle owner = form()->GetHandle();
  // A folder the launcher could not keep whole is refused, never cut to
  // another folder.
  if (Utf16Length(path) > kMaxGamePathLength) {
    context.ShowMsgBoxAsync(owner, "STRING_ERROR_NOTICE", "STRING_ERROR_GAME_PATH_TOO_LONG", "",
                            "STRING_CONFIRM", nullptr, false);
    return;
  }
  // An empty answer would name the current folder, so it proves nothing.
  if (path.empty() || !context.HasGameExecutable(path)) {
    context.ShowMsgBoxAsync(owner, "STRING_ERROR_NOTICE", "STRING_ERROR_INVALID_GAME_PATH", "",
                            "STRING_CONFIRM", nullptr, false);
    return;
  }
  // Stored at once, and shown at once, so the player sees what a cancel
  // of the window will keep.
  if (gamePath_ != nullptr) gamePath_->SetText(path);
  form()->settingsCopy().gamePath = path;
  context.StoreGamePath(path);
  SendUiClickEvent("setting_button", "game_path");
}

void TabPageResource::OnRepairClick() {
  if (form() == nullptr || RefuseWhileGameRuns()) return;
  // The enabled state follows the machine with each state change; a click
  // that arrives before the refresh deletes nothing under a running check.
  if (!IsUpdateMachineIdle()) {
    Refresh();
    return;
  }
  if (repairGame_ != nullptr) repairGame_->SetEnabled(false);
  form()->Cancel();
  Context().RepairGameFiles();
  SendUiClickEvent("setting_button", "click_repair");
}

}  // namespace ui::SettingComponents
