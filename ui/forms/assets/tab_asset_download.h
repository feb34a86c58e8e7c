// The download view: progress, remaining time and speed of the running
// batch, and the button that pauses and continues the transfers. The
// button stays disabled from a click until the engine's pause report, so
// one click toggles once. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/forms/assets/tab_asset.h"

namespace ui {

class Button;
class Label;
class Progress;

class TabAssetDownload final : public TabAsset {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_asset_download.xml";
  static constexpr std::array<std::string_view, 5> kControlNames = {
      "text_download_info", "text_download_time", "progress", "btn_download_ctrl",
      "text_download_speed"};
  static constexpr std::array<std::string_view, 5> kTextIds = {
      "STRING_DOWNLOAD_ASSET", "STRING_DOWNLOAD_LAUNCHER", "STRING_DOWNLOAD_SPEED",
      "STRING_DOWNLOAD_TIME", "STRING_RESOURCE_WAITING"};
  static constexpr char kPauseClass[] = "btn_pause";
  static constexpr char kContinueClass[] = "btn_continue";

  void InitControls() override;
  void ReleaseControls() override;
  void Refresh() override;

  // A transfer report; one whose done exceeds its total changes nothing.
  void ShowProgress(int64_t total, int64_t done);
  void ShowSpeed(int32_t remaining, double bytesPerSecond);
  // 1 paused, anything else resumed: the engine's answer to a toggle.
  void ShowPaused(intptr_t paused);
  // The apply step: no pause button, the bar at percent.
  void ShowApplyProgress(intptr_t percent);

  // The label texts from the stored numbers.
  void UpdateProgressText();
  void UpdateSpeedText();
  void UpdateTimeText();

  int64_t total() const { return total_; }
  int64_t done() const { return done_; }

 private:
  bool OnPauseClick(Control* sender);
  void ZeroNumbers();

  Label* infoLabel_ = nullptr;
  Label* timeLabel_ = nullptr;
  Label* speedLabel_ = nullptr;
  Progress* progress_ = nullptr;
  Button* pauseButton_ = nullptr;
  int64_t total_ = 0;
  int64_t done_ = 0;
  double speed_ = 0;
  int32_t remaining_ = 0;
};

}  // namespace ui
