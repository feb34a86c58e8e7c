/*
 * Shows a pre-download while it runs and turns clicks into pause, resume or restart. Transfer
 * reports come in through ShowProgress and ShowSpeed, which store the figures, format them and
 * pass them to the popup if one is open. The step drives the title: a negative one means the
 * paused look, and savedStep remembers where to return. For a running download OnPauseClick only
 * requests the toggle; ShowPaused then changes the look and tells the game. Hovering over the hint
 * opens the popup, which is watched through a weak flag because its lifetime is not this view's to
 * decide.
 */
#include "ui/forms/predlc/tab_predlc_download.h"

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/language/language_strings.h"
#include "core/skin/static_tables.h"
#include "core/text/size_text.h"
#include "core/text/text_utils.h"
#include "download/download_manager.h"
#include "ui/forms/button_class.h"
#include "ui/forms/main/update_machine_phase.h"
#include "ui/forms/predlc/predlc_busy.h"
#include "ui/forms/predlc/predlc_popup_form.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/progress.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

constexpr int kPopupCloseCode = 1;

LauncherContext& Context() { return LauncherContext::Instance(); }

bool TransfersPaused() { return DownloadManager::GetInstance().paused.load(); }

std::string Text(const char* key) { return LanguageStrings::GetInstance().GetString(key); }

}  // namespace

TabPreDlcDownload::TabPreDlcDownload() = default;

void TabPreDlcDownload::InitControls() {
  title_ = FindSubControlAs<Label>("text_title");
  percent_ = FindSubControlAs<Label>("text_info");
  progress_ = FindSubControlAs<Progress>("progress");
  button_ = FindSubControlAs<Button>("btn_download_ctrl");
  hint_ = FindSubControlAs<Box>("box_hint");
  if (title_ != nullptr) title_->SetText(Text("STRING_CHECK_ASSET"));
  if (percent_ != nullptr) percent_->SetText(std::string());
  if (progress_ != nullptr) progress_->SetValue(0);
  if (button_ != nullptr) {
    button_->AttachClick([this](const EventArgs& args) { return OnPauseClick(args); });
  }
  if (hint_ != nullptr) {
    AttachLabelsToHint(hint_);
    hint_->AttachBubbledEvent(EventType::ButtonUp, ToWeakCallback([this](const EventArgs& args) {
                                return OnHintClick(args);
                              }));
    hint_->AttachBubbledEvent(EventType::MouseEnter, ToWeakCallback([this](const EventArgs& args) {
                                return OnHintEnter(args);
                              }));
    hint_->AttachBubbledEvent(EventType::MouseLeave, ToWeakCallback([this](const EventArgs& args) {
                                return OnHintLeave(args);
                              }));
  }
}

// The popup is closed while its pointer is still held. The step goes back to 0 to match the
// checking title that InitControls sets; the figures and their texts are kept.
void TabPreDlcDownload::ReleaseControls() {
  ClosePopup();
  step = savedStep = dotCount = 0;
  title_ = percent_ = nullptr;
  progress_ = nullptr;
  button_ = nullptr;
  hint_ = nullptr;
}

// Code 1 sets step and savedStep to 1 and gives the downloading title, unless something else still
// forces the paused look. A relabel leaves the step and the button's enabled state alone. A reset
// overwrites savedStep too, so no earlier step survives it.
void TabPreDlcDownload::Refresh(int32_t code) {
  if (button_ == nullptr) return;
  if (code == PREDLC_REFRESH_RESET) {
    ResetTexts();
    step = savedStep = -1;
    button_->SetEnabled(true);
  } else if (code == PREDLC_REFRESH_RELABEL) {
    UpdatePercentText();
  } else {
    step = savedStep = code;
    button_->SetEnabled(true);
  }
  ApplyLook();
}

bool TabPreDlcDownload::ShowsPausedLook() const {
  return IsBusyForPreDownload() || TransfersPaused() || step < 0;
}

int TabPreDlcDownload::StateCode() const {
  return ShowsPausedLook() ? PREDLC_STATE_PAUSED : PREDLC_STATE_DOWNLOADING;
}

std::string TabPreDlcDownload::StepTitle() const {
  return Text(step != 0 ? "STRING_PREDLC_DOWNLOAD" : "STRING_CHECK_ASSET");
}

void TabPreDlcDownload::ApplyLook() {
  if (button_ == nullptr) return;
  const bool paused = ShowsPausedLook();
  SetButtonClassKeepingSize(button_, paused ? "btn_continue_predlc" : "btn_pause_predlc");
  if (title_ != nullptr) title_->SetText(paused ? Text("STRING_PREDLC_PAUSE") : StepTitle());
}

bool TabPreDlcDownload::OnPauseClick(const EventArgs& args) {
  if (button_ == nullptr || args.sender != button_) return true;
  if (IsBusyForPreDownload()) {
    ShowPreDownloadOccupiedNotice();
    return true;
  }
  // Disabled until ShowPaused or Refresh enables it, which keeps a second click from toggling
  // again before the first is answered.
  button_->SetEnabled(false);
  LauncherContext& context = Context();
  if (IsPreDownloadDownloading(context)) {
    TogglePauseTransfers();  // answered by ShowPaused
    return true;
  }
  // Stopped or reset: the machine starts again.
  context.preDownloadPaused = false;
  context.preDownloadWanted = true;
  context.StartPreDownload();
  return true;
}

void TabPreDlcDownload::ShowPaused(intptr_t paused) {
  LauncherContext& context = Context();
  context.preDownloadPaused = TransfersPaused();
  if (button_ == nullptr) return;
  button_->SetEnabled(true);
  int code = PREDLC_STATE_DOWNLOADING;
  if (paused == 1) {
    SetButtonClassKeepingSize(button_, "btn_continue_predlc");
    // The step has to be saved before it is overwritten: step 1 becomes savedStep 1 and step -1,
    // and resuming puts the 1 back.
    savedStep = step;
    step = -1;
    if (title_ != nullptr) title_->SetText(Text("STRING_PREDLC_PAUSE"));
    ResetTexts();
    code = PREDLC_STATE_PAUSED;
  } else {
    SetButtonClassKeepingSize(button_, "btn_pause_predlc");
    step = savedStep;
    if (title_ != nullptr) title_->SetText(StepTitle());
  }
  context.NotifyGame(GM_PREDLC_STATE, 0, code);
}

void TabPreDlcDownload::ResetTexts() {
  speedText = "0KB/S";
  timeText = "--:--:--";
  if (PreDlcPopupForm* open = popup()) open->SetTimeAndSpeed(timeText, speedText);
}

void TabPreDlcDownload::ShowProgress(int64_t newTotal, int64_t newDone) {
  // A report beyond its total is not a figure to keep: the game is asked
  // for these numbers.
  if (newDone > newTotal) return;
  total = newTotal;
  done = newDone;
  const std::string doneText = FormatSizeText(static_cast<uint64_t>(done < 0 ? 0 : done));
  const std::string totalText = FormatSizeText(static_cast<uint64_t>(total < 0 ? 0 : total));
  // Without a total the bar counts as full, while UpdatePercentText leaves its label untouched.
  // Otherwise 512 of 2048 gives 0.25 and a bar value of 25.
  const float ratio = total < 1 ? 1.0f : static_cast<float>(done) / static_cast<float>(total);
  UpdatePercentText();
  if (progress_ != nullptr) progress_->SetValue(static_cast<double>(ratio * 100.0f));
  sizeText = "(" + doneText + "/" + totalText + ")";
  if (PreDlcPopupForm* open = popup()) open->SetSizeText(sizeText);
}

void TabPreDlcDownload::UpdatePercentText() {
  if (percent_ == nullptr || total <= 0) return;
  // The cast cuts the fraction off: 999 of 1000 is 99.9 and shows as 99.
  const int percent =
      static_cast<int>(static_cast<float>(done) / static_cast<float>(total) * 100.0f);
  const bool percentFirst = PercentSignFirst(Context().settings.Get().languageType);
  percent_->SetText(FormatWholePercentText(percent, percentFirst));
}

void TabPreDlcDownload::ShowSpeed(int32_t newRemaining, int32_t bytesPerSecond) {
  remaining = newRemaining;
  timeText = FormatHms(remaining);
  speed = bytesPerSecond;
  // A negative speed reads as 0 in the text, since the cast to unsigned would turn it into a huge
  // number; the member keeps the raw value.
  speedText = FormatSizeText(static_cast<uint64_t>(speed < 0 ? 0 : speed)) + "/S";
  if (PreDlcPopupForm* open = popup()) open->SetTimeAndSpeed(timeText, speedText);
}

void TabPreDlcDownload::AnimateDots() {
  if (IsBusyForPreDownload()) return;
  if (TransfersPaused() || step < 0) return;
  // Runs 1, 2, 3, 0 and round again, so the title carries at most three dots. It is rebuilt from
  // StepTitle on each call, so dots do not pile up.
  dotCount = (dotCount + 1) % 4;
  if (title_ != nullptr) title_->SetText(StepTitle() + std::string(dotCount, '.'));
}

PreDlcPopupForm* TabPreDlcDownload::popup() const {
  // The flag is tested before popup_ is dereferenced, because the raw pointer does not show that
  // the window was deleted. A closing popup counts as none, so OnHintEnter may open a new one
  // meanwhile.
  if (popup_ == nullptr || popupAlive_.expired() || popup_->IsClosing()) return nullptr;
  return popup_;
}

void TabPreDlcDownload::ClosePopup() {
  if (PreDlcPopupForm* open = popup()) open->Close(kPopupCloseCode);
  popup_ = nullptr;
  popupAlive_.reset();
}

bool TabPreDlcDownload::OnHintEnter(const EventArgs& args) {
  if (!LiesInHint(args.sender, hint_) || popup() != nullptr) return true;
  auto* created = new PreDlcPopupForm();
  // The tab box's rectangle is the anchor; the view's own is the fallback when no owner is set.
  const Rect anchor = owner != nullptr ? owner->GetPos() : GetPos();
  if (!created->ShowNear(anchor, sizeText, timeText, speedText)) {
    delete created;
    return true;
  }
  // Stored only after ShowNear succeeded; from here on this view must not delete the popup.
  popup_ = created;
  popupAlive_ = created->GetWeakFlag();
  return true;
}

bool TabPreDlcDownload::OnHintLeave(const EventArgs& args) {
  if (!LiesInHint(args.sender, hint_) || popup() == nullptr) return true;
  // From the box onto one of its labels is no leave.
  const Window* window = GetWindow();
  if (window != nullptr && LiesInHint(window->GetHot(), hint_)) return true;
  ClosePopup();
  return true;
}

bool TabPreDlcDownload::OnHintClick(const EventArgs& args) {
  if (button_ != nullptr && LiesInHint(args.sender, hint_)) button_->Activate();
  return true;
}

}  // namespace ui
