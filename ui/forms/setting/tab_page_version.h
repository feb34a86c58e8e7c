// The version page of the settings window: the launcher's and the game's
// versions, their update checks by hand, and the agreement and privacy
// links. Each check closes the window first. UI thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/forms/setting/tab_page.h"

namespace ui {

class Button;

namespace SettingComponents {

class TabPageVersion final : public TabPage {
 public:
  static constexpr std::string_view kSkinFile = "setting/tab_page2.xml";
  static constexpr std::array<std::string_view, 6> kControlNames = {
      "btn_launcher_update", "label_launcher_version", "btn_game_update",
      "label_game_version",  "btn_agreement",          "btn_privacy"};

  void Init(const std::string& name, SettingForm* form) override;
  void Release() override;
  void Refresh() override;

  void OnUpdateLauncherClick();
  void OnUpdateGameClick();
  void OnLinkClick(const std::string& name);

 private:
  Button* launcherUpdate_ = nullptr;
  Label* launcherVersion_ = nullptr;
  Button* gameUpdate_ = nullptr;
  Label* gameVersion_ = nullptr;
};

// The text of "STRING_VERSION_LABEL" with its "%s" filled by version (the
// language text is never used as a printf format).
std::string VersionLabelText(const std::string& version);

}  // namespace SettingComponents
}  // namespace ui
