/*
 * Runs the offer and finished views of the pre-download area and holds the hint helpers that the
 * download view shares. InitControls binds the controls, and Refresh then picks the texts and the
 * button's look. A click on the offer's button ends in Start, at once for an interrupted
 * pre-download, otherwise after the confirmation form answers through OnPreDlcConfirmed. A click
 * on the hint activates the same button. Start leaves the actual work to LauncherContext.
 */
#include "ui/forms/predlc/tab_predlc.h"

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "telemetry/telemetry_posters.h"
#include "ui/forms/button_class.h"
#include "ui/forms/predlc/predlc_busy.h"
#include "ui/forms/predlc/predlc_form.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/skin_builder.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

LauncherContext& Context() { return LauncherContext::Instance(); }

// The wanted flag is raised first, so it already holds when StartPreDownload runs.
void StartPreDownloadNow() {
  LauncherContext& context = Context();
  context.preDownloadWanted = true;
  context.StartPreDownload();
}

}  // namespace

void AttachLabelsToHint(Box* hint) {
  if (hint == nullptr) return;
  for (const char* name : {"text_title", "text_info"}) {
    if (Control* label = hint->FindSubControl(name)) label->SetEventParent(hint);
  }
}

// Climbs the chain of event parents, the one AttachLabelsToHint sets for the labels. A null sender
// skips the loop and gives false.
bool LiesInHint(const Control* sender, const Box* hint) {
  if (hint == nullptr) return false;
  for (const Control* at = sender; at != nullptr; at = at->GetEventParent()) {
    if (at == hint) return true;
  }
  return false;
}

bool TabPreDlc::Build(Window* window, std::string_view skinFile) {
  return FillBoxFromSkin(*this, std::string(skinFile), window);
}

int TabPreDlc::StateCode() const { return PREDLC_STATE_NONE; }

void TabPreDlc::ReportStateToGame() const { Context().NotifyGame(GM_PREDLC_STATE, 0, StateCode()); }

void TabPreDlcBefore::InitControls() {
  info_ = FindSubControlAs<Label>("text_info");
  button_ = FindSubControlAs<Button>("btn_download_ctrl");
  if (button_ != nullptr) {
    button_->AttachClick([this](const EventArgs& args) { return OnDownloadClick(args); });
  }
  hint_ = FindSubControlAs<Box>("box_hint");
  if (hint_ != nullptr) {
    AttachLabelsToHint(hint_);
    hint_->AttachBubbledEvent(EventType::ButtonUp, ToWeakCallback([this](const EventArgs& args) {
                                return OnHintClick(args);
                              }));
  }
  Refresh(0);
}

void TabPreDlcBefore::ReleaseControls() {
  info_ = nullptr;
  button_ = nullptr;
  hint_ = nullptr;
}

// Both controls are required: with either one missing nothing is changed. Enabling the button
// undoes what Start did, so a refresh makes the offer clickable again.
void TabPreDlcBefore::Refresh(int32_t /*code*/) {
  if (info_ == nullptr || button_ == nullptr) return;
  button_->SetEnabled(true);
  const bool interrupted = Context().PreDownloadInProgress();
  SetButtonClassKeepingSize(button_, interrupted ? "btn_continue_predlc" : "btn_download_predlc");
  info_->SetText(std::string());
  info_->SetTextId(interrupted ? "STRING_PREDLC_CONTINUE" : "STRING_PREDLC_BEFORE");
}

int TabPreDlcBefore::StateCode() const { return PREDLC_STATE_AVAILABLE; }

bool TabPreDlcBefore::OnDownloadClick(const EventArgs& args) {
  if (button_ == nullptr || args.sender != button_) return true;
  if (IsBusyForPreDownload()) {
    ShowPreDownloadOccupiedNotice();
    return true;
  }
  LauncherContext& context = Context();
  if (context.PreDownloadInProgress()) {
    // An interrupted pre-download goes on without asking again.
    Start();
    return true;
  }
  Window* main = FindKitWindow(context.mainWindow);
  if (main == nullptr) return true;
  // The answer may come after this view is gone, hence the weak callback. Once ShowModal succeeds
  // the form must not be deleted here; on failure it still belongs to this method.
  auto* form = new PreDlcForm(ToWeakCallback([this](int result) { OnPreDlcConfirmed(result); }));
  if (!form->ShowModal(main)) delete form;
  return true;
}

void TabPreDlcBefore::OnPreDlcConfirmed(int result) {
  if (result == 0) return;
  // A check may have begun while the form was open.
  if (IsBusyForPreDownload()) {
    ShowPreDownloadOccupiedNotice();
    return;
  }
  Start();
  SendLauncherEvent("", "", "", "", "pre_install", false);
}

// The button is disabled before the start call, so a second click cannot start the pre-download
// again; Refresh enables it.
void TabPreDlcBefore::Start() {
  if (button_ != nullptr) button_->SetEnabled(false);
  StartPreDownloadNow();
}

bool TabPreDlcBefore::OnHintClick(const EventArgs& args) {
  if (button_ == nullptr || !LiesInHint(args.sender, hint_)) return true;
  // The release must fall within this view's rectangle, so a press dragged out of it does nothing.
  if (GetPos().Contains(args.point)) button_->Activate();
  return true;
}

void TabPreDlcFinish::InitControls() {
  info_ = FindSubControlAs<Label>("text_info");
  Refresh(0);
}

void TabPreDlcFinish::Refresh(int32_t /*code*/) {
  if (info_ == nullptr) return;
  info_->SetText(std::string());
  info_->SetTextId("STRING_PREDLC_FINISH");
}

int TabPreDlcFinish::StateCode() const { return PREDLC_STATE_FINISHED; }

}  // namespace ui
