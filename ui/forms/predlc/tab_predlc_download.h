// The running pre-download's view: the checking or downloading title with
// moving dots, the percent and the bar, the pause and continue button, and
// the progress popup while the pointer rests on the hint. Its figures are
// what the game's progress and speed queries are answered with. UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/support_weak_callback.h"
#include "ui/forms/predlc/tab_predlc.h"

namespace ui {

class PreDlcPopupForm;
class Progress;

class TabPreDlcDownload final : public TabPreDlc {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_predlc_download.xml";
  static constexpr std::array<std::string_view, 5> kControlNames = {
      "text_title", "text_info", "progress", "btn_download_ctrl", "box_hint"};

  TabPreDlcDownload();

  void InitControls() override;
  void ReleaseControls() override;
  // -1 resets (a starting check stopped the machine), -11 rebuilds the
  // percent after a language change, any other code is the step.
  void Refresh(int32_t code) override;
  int StateCode() const override;

  // Transfer reports while the machine downloads.
  void ShowProgress(int64_t total, int64_t done);
  void ShowSpeed(int32_t remaining, int32_t bytesPerSecond);
  void ShowPaused(intptr_t paused);
  // Each UI tick: the dots behind the title.
  void AnimateDots();
  void ResetTexts();
  void UpdatePercentText();
  // The popup, when one is open and its window still lives.
  PreDlcPopupForm* popup() const;
  void ClosePopup();

  // The paused look: the update machine holds the engine, the transfers
  // are paused, or the machine was stopped.
  bool ShowsPausedLook() const;

  int32_t step = 0;       // -1 paused or reset, 0 checking, 1 downloading
  int32_t savedStep = 0;  // the step to return to on resume
  int32_t dotCount = 0;
  std::string sizeText = "(--/--)";
  std::string timeText = "--:--:--";
  std::string speedText = "0KB/S";
  int64_t total = 0;
  int64_t done = 0;
  int32_t remaining = 0;
  int32_t speed = 0;

 private:
  bool OnPauseClick(const EventArgs& args);
  bool OnHintClick(const EventArgs& args);
  bool OnHintEnter(const EventArgs& args);
  bool OnHintLeave(const EventArgs& args);
  void ApplyLook();
  std::string StepTitle() const;

  Label* title_ = nullptr;
  Label* percent_ = nullptr;
  Progress* progress_ = nullptr;
  Button* button_ = nullptr;
  Box* hint_ = nullptr;
  // The kit owns the popup's window and deletes it when it is gone; the
  // flag says whether it still lives.
  PreDlcPopupForm* popup_ = nullptr;
  std::weak_ptr<const nbase::WeakFlag> popupAlive_;
};

}  // namespace ui
