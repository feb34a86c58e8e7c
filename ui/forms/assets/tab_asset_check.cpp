#include "ui/forms/assets/tab_asset_check.h"

#include <string>

#include "ui/kit/label.h"
#include "ui/kit/progress.h"

namespace ui {

void TabAssetCheck::InitControls() {
  countLabel_ = FindSubControlAs<Label>("text_check_asset");
  if (countLabel_ != nullptr) countLabel_->SetText("");
  progress_ = FindSubControlAs<Progress>("progress");
  if (progress_ != nullptr) progress_->SetValue(0);
}

void TabAssetCheck::ReleaseControls() {
  countLabel_ = nullptr;
  progress_ = nullptr;
}

void TabAssetCheck::ShowCheckProgress(uintptr_t counts, intptr_t percent) {
  if (countLabel_ != nullptr) {
    const auto packed = static_cast<int32_t>(static_cast<uint32_t>(counts));
    countLabel_->SetText(packed == 0 ? std::string()
                                     : "(" + std::to_string(packed & 0xffff) + "/" +
                                           std::to_string(packed >> 16) + ")");
  }
  if (progress_ != nullptr) progress_->SetValue(static_cast<double>(percent));
}

}  // namespace ui
