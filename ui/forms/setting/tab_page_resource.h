// The game-files page of the settings window: the game folder, pointing
// the launcher at an installed game, and the repair. It acts at once, not
// through the window's copy: a chosen folder is stored and shown at once,
// and stays when the window is cancelled. UI thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/forms/setting/tab_page.h"

namespace ui {

class Button;

namespace SettingComponents {

class TabPageResource final : public TabPage {
 public:
  static constexpr std::string_view kSkinFile = "setting/tab_page1.xml";
  static constexpr std::array<std::string_view, 4> kControlNames = {
      "local_tip", "text_game_path", "btn_find_game", "btn_repair_game"};

  void Init(const std::string& name, SettingForm* form) override;
  void Release() override;
  void Refresh() override;

  void OnFindGameClick();
  // The folder picker's answer; ok 0 is a cancel.
  void OnGameFolderChosen(int ok, const std::string& path);
  void OnRepairClick();

 private:
  Label* gamePath_ = nullptr;
  Button* findGame_ = nullptr;
  Button* repairGame_ = nullptr;
};

}  // namespace SettingComponents
}  // namespace ui
