// The setup view, shown while the game is not installed: the game folder
// and the button that opens the install folder form, whose answer 1 starts
// the install (checked and downloaded, not started). UI thread only.
#pragma once

#include <array>
#include <string_view>

#include "ui/forms/assets/tab_asset.h"

namespace ui {

class Label;

class TabAssetSetup final : public TabAsset {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_asset_setup.xml";
  static constexpr std::array<std::string_view, 3> kControlNames = {"text_set_path", "btn_set_path",
                                                                    "text_title"};
  static constexpr std::array<std::string_view, 1> kTextIds = {"STRING_SET_PATH"};

  void InitControls() override;
  void ReleaseControls() override;
  void Refresh() override;

  // The install folder form's answer: 0 cancelled, else install.
  void OnSetupConfirmed(int result);

 private:
  bool OnSetPathClick(Control* sender);

  Label* pathLabel_ = nullptr;
  Label* titleLabel_ = nullptr;
};

}  // namespace ui
