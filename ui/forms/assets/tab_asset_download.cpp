#include "ui/forms/assets/tab_asset_download.h"

#include <string>

#include "core/context/launcher_context.h"
#include "core/language/language_strings.h"
#include "core/language/text_format.h"
#include "core/skin/static_tables.h"
#include "core/text/size_text.h"
#include "core/text/text_utils.h"
#include "download/download_manager.h"
#include "ui/forms/button_class.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/progress.h"

namespace ui {

namespace {

std::string KeyText(const char* key) { return LanguageStrings::GetInstance().GetString(key); }

}  // namespace

void TabAssetDownload::ZeroNumbers() {
  total_ = 0;
  done_ = 0;
  speed_ = 0;
  remaining_ = 0;
}

void TabAssetDownload::InitControls() {
  ZeroNumbers();
  infoLabel_ = FindSubControlAs<Label>("text_download_info");
  timeLabel_ = FindSubControlAs<Label>("text_download_time");
  speedLabel_ = FindSubControlAs<Label>("text_download_speed");
  for (Label* label : {infoLabel_, timeLabel_, speedLabel_}) {
    if (label != nullptr) label->SetText("");
  }
  progress_ = FindSubControlAs<Progress>("progress");
  if (progress_ != nullptr) progress_->SetValue(0);
  pauseButton_ = FindSubControlAs<Button>("btn_download_ctrl");
  if (pauseButton_ != nullptr) {
    pauseButton_->AttachClick(
        ToWeakCallback([this](const EventArgs& args) { return OnPauseClick(args.sender); }));
  }
}

void TabAssetDownload::ReleaseControls() {
  infoLabel_ = timeLabel_ = speedLabel_ = nullptr;
  progress_ = nullptr;
  pauseButton_ = nullptr;
  ZeroNumbers();
}

void TabAssetDownload::Refresh() {
  if (infoLabel_ != nullptr) infoLabel_->SetText(" ");
  if (speedLabel_ != nullptr) speedLabel_->SetText("");
  if (timeLabel_ != nullptr) {
    timeLabel_->SetText("");
    timeLabel_->SetTextId("STRING_RESOURCE_WAITING");
  }
  if (pauseButton_ != nullptr) pauseButton_->SetVisible(true);
  // A paused download keeps showing its last figures.
  if (DownloadManager::GetInstance().paused) {
    UpdateProgressText();
    UpdateSpeedText();
    UpdateTimeText();
  }
}

void TabAssetDownload::ShowProgress(int64_t total, int64_t done) {
  // Checked before anything is stored: a report past its total is wrong.
  if (done > total) return;
  total_ = total;
  done_ = done;
  UpdateProgressText();
  if (progress_ != nullptr) {
    progress_->SetValue(total < 1 ? 100.0
                                  : static_cast<double>(done) / static_cast<double>(total) * 100.0);
  }
}

void TabAssetDownload::ShowSpeed(int32_t remaining, double bytesPerSecond) {
  speed_ = bytesPerSecond;
  remaining_ = remaining;
  UpdateProgressText();
  UpdateSpeedText();
  UpdateTimeText();
}

void TabAssetDownload::ShowApplyProgress(intptr_t percent) {
  if (pauseButton_ != nullptr) pauseButton_->SetVisible(false);
  if (progress_ != nullptr) progress_->SetValue(static_cast<double>(percent));
}

void TabAssetDownload::ShowPaused(intptr_t paused) {
  if (pauseButton_ == nullptr) return;
  pauseButton_->SetEnabled(true);
  SetButtonClassKeepingSize(pauseButton_, paused == 1 ? kContinueClass : kPauseClass);
  if (paused == 1 && speedLabel_ != nullptr) {
    speedLabel_->SetText(FormatLanguageText(KeyText("STRING_DOWNLOAD_SPEED"), {"0.00KB"}));
  }
  pauseButton_->Invalidate();
}

bool TabAssetDownload::OnPauseClick(Control* sender) {
  if (sender == nullptr || sender != pauseButton_) return true;
  // Enabled again by the engine's answer, so a second click cannot toggle
  // twice.
  pauseButton_->SetEnabled(false);
  TogglePauseTransfers();
  return true;
}

void TabAssetDownload::UpdateProgressText() {
  if (infoLabel_ == nullptr || total_ <= 0) return;
  const auto ratio = static_cast<float>(done_) / static_cast<float>(total_);
  LauncherContext& context = LauncherContext::Instance();
  const bool percentFirst = PercentSignFirst(context.settings.Get().languageType);
  const std::string percent = FormatProgressPercentText(
      ratio, static_cast<uint64_t>(done_), static_cast<uint64_t>(total_), percentFirst);
  const StateSnapshot state = context.currentStateView.Read();
  const char* key = !state.present || state.mode == StateMode::GameFiles
                        ? "STRING_DOWNLOAD_ASSET"
                        : "STRING_DOWNLOAD_LAUNCHER";
  infoLabel_->SetText(FormatLanguageText(KeyText(key), {percent}));
}

void TabAssetDownload::UpdateSpeedText() {
  if (speedLabel_ == nullptr) return;
  const auto bytes = speed_ > 0 ? static_cast<uint64_t>(speed_) : uint64_t{0};
  speedLabel_->SetText(
      FormatLanguageText(KeyText("STRING_DOWNLOAD_SPEED"), {FormatSizeText(bytes)}));
}

void TabAssetDownload::UpdateTimeText() {
  if (timeLabel_ == nullptr) return;
  timeLabel_->SetText(FormatLanguageText(KeyText("STRING_DOWNLOAD_TIME"), {FormatHms(remaining_)}));
}

}  // namespace ui
