// The check view: the file counter and a bar while the game files are
// verified. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/forms/assets/tab_asset.h"

namespace ui {

class Label;
class Progress;

class TabAssetCheck final : public TabAsset {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_asset_check.xml";
  static constexpr std::array<std::string_view, 2> kControlNames = {"text_check_asset", "progress"};

  void InitControls() override;
  void ReleaseControls() override;
  // counts: the current file in the low 16 bits, the total above them, or
  // 0 for no counter; percent 0 to 100.
  void ShowCheckProgress(uintptr_t counts, intptr_t percent);

 private:
  Label* countLabel_ = nullptr;
  Progress* progress_ = nullptr;
};

}  // namespace ui
