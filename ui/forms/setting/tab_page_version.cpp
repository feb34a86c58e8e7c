/*
 * Shows the launcher and game versions and starts either update check from its button. Refresh
 * enables both buttons together while the update machine is idle and rereads the version texts
 * from the context. The two check handlers keep one order: test the form, send the click events,
 * disable the button, cancel the window, then start the check.
 */
#include "ui/forms/setting/tab_page_version.h"

#include "core/context/launcher_context.h"
#include "core/language/language_strings.h"
#include "core/language/text_format.h"
#include "telemetry/telemetry_posters.h"
#include "ui/forms/main/game_check_start.h"
#include "ui/forms/setting/setting_form.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"

namespace ui::SettingComponents {

namespace {

LauncherContext& Context() { return LauncherContext::Instance(); }

}  // namespace

std::string VersionLabelText(const std::string& version) {
  return FormatLanguageText(LanguageStrings::GetInstance().GetString("STRING_VERSION_LABEL"),
                            {version});
}

void TabPageVersion::Init(const std::string& name, SettingForm* form) {
  TabPage::Init(name, form);
  launcherUpdate_ = BindClick("btn_launcher_update", [this] { OnUpdateLauncherClick(); });
  gameUpdate_ = BindClick("btn_game_update", [this] { OnUpdateGameClick(); });
  launcherVersion_ = FindSubControlAs<Label>("label_launcher_version");
  gameVersion_ = FindSubControlAs<Label>("label_game_version");
  if (launcherVersion_ != nullptr) launcherVersion_->SetText("");
  if (gameVersion_ != nullptr) gameVersion_->SetText("");
  for (const char* link : {"btn_agreement", "btn_privacy"}) {
    const std::string linkName = link;
    // The name is captured by value, so each link's handler keeps its own after the loop ends. The
    // buttons are not stored, as Refresh never changes them.
    BindClick(linkName, [this, linkName] { OnLinkClick(linkName); });
  }
  Refresh();
}

void TabPageVersion::Release() {
  launcherUpdate_ = gameUpdate_ = nullptr;
  launcherVersion_ = gameVersion_ = nullptr;
  TabPage::Release();
}

void TabPageVersion::Refresh() {
  const bool idle = IsUpdateMachineIdle();
  if (launcherUpdate_ != nullptr) launcherUpdate_->SetEnabled(idle);
  if (gameUpdate_ != nullptr) gameUpdate_->SetEnabled(idle);
  LauncherContext& context = Context();
  if (launcherVersion_ != nullptr) {
    launcherVersion_->SetText(VersionLabelText(context.launcherVersion.Get()));
  }
  if (gameVersion_ != nullptr) {
    gameVersion_->SetText(VersionLabelText(context.displayGameVersion.Get()));
  }
}

void TabPageVersion::OnUpdateLauncherClick() {
  if (form() == nullptr) return;
  SendLauncherDetail("21", "", "", "");
  SendAdjustEvent("click_launch_update_launcher", "", "", "");
  if (launcherUpdate_ != nullptr) launcherUpdate_->SetEnabled(false);
  // Cancel, not Confirm: starting a check does not apply edits waiting on the general page.
  form()->Cancel();
  Context().StartLauncherCheck();
}

void TabPageVersion::OnUpdateGameClick() {
  // The order matters, because a refusal by the game test also acts: it brings the game forward or
  // shows a box. The latch is asked only after that, and a click stopped by any of the three sends
  // no events.
  if (form() == nullptr || RefuseWhileGameRuns() || IsGameCheckLatched()) return;
  SendLauncherDetail("20", "", "", "");
  SendAdjustEvent("click_launch_update_game", "", "", "");
  if (gameUpdate_ != nullptr) gameUpdate_->SetEnabled(false);
  form()->Cancel();
  StartLatchedGameCheck(true, true);
}

void TabPageVersion::OnLinkClick(const std::string& name) {
  // Any name but "btn_agreement" opens the privacy page; Init binds just the two.
  Context().OpenUrl(name == "btn_agreement" ? "Service" : "Privacy", true);
}

}  // namespace ui::SettingComponents
