#include "ui/forms/boxes/msg_box.h"

#include <algorithm>
#include <utility>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/language/language_strings.h"
#include "ui/forms/boxes/posted_answer.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/text_style.h"

namespace ui {

void ApplyBoxText(Control* control, const MsgBoxText& text) {
  if (control == nullptr) return;
  if (!text.key.empty()) {
    control->SetText("");
    control->SetTextId(text.key);
  } else {
    control->SetTextId("");
    control->SetText(text.literal);
  }
}

std::string BoxTextValue(const MsgBoxText& text) {
  return text.key.empty() ? text.literal : LanguageStrings::GetInstance().GetString(text.key);
}

void MsgBox::SetButtonTexts(MsgBoxText noText, MsgBoxText yesText) {
  noText_ = std::move(noText);
  yesText_ = std::move(yesText);
}

bool MsgBox::ShowModal(Window* owner, std::function<void(int)> callback, bool swapButtons) {
  if (!Create(owner, kClassName, WindowKind::Dialog)) return false;
  callback_ = std::move(callback);
  if (swapButtons) SwapButtonLooks();
  ShowModalDialog();
  if (yesButton_ != nullptr && yesButton_->IsVisible()) {
    yesButton_->SetFocus();
  } else if (noButton_ != nullptr && noButton_->IsVisible()) {
    noButton_->SetFocus();
  }
  return true;
}

void MsgBox::InitWindow() {
  GetRoot()->AttachBubbledEvent(EventType::Click, [this](const EventArgs& args) {
    const std::string& name = args.sender != nullptr ? args.sender->GetName() : std::string();
    if (name == "btn_yes") {
      Answer(1);
    } else if (name == "btn_no" || name == "btn_close") {
      Answer(0);
    }
    return true;
  });
  ApplyBoxText(FindControl("title"), title_);
  ApplyBoxText(FindControl("content"), content_);
  ApplyBoxText(FindControl("detail"), detail_);
  noButton_ = FindControlAs<Button>("btn_no");
  yesButton_ = FindControlAs<Button>("btn_yes");
  if (noButton_ != nullptr && yesButton_ != nullptr) {
    ApplyBoxText(noButton_, noText_);
    ApplyBoxText(yesButton_, yesText_);
    noButton_->SetVisible(!BoxTextValue(noText_).empty());
    yesButton_->SetVisible(!BoxTextValue(yesText_).empty());
  }
  AdjustHeightToContent();
}

bool MsgBox::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  if (key == KitKey::Escape) Answer(0);
  return false;
}

bool MsgBox::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return Window::OnSysCommand(command);
  Answer(0);
  return true;
}

void MsgBox::Close(int code) {
  if (IsClosing()) return;
  LauncherContext& context = LauncherContext::Instance();
  if (countsAsOpen_) context.msgBoxOpen.Close();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  Window::Close(code);
}

void MsgBox::Answer(int answer) {
  // A second key or click while the box fades out answers nothing.
  if (answered_ || IsClosing()) return;
  answered_ = true;
  Close(0);
  PostAnswer(callback_, answer);
}

void MsgBox::SwapButtonLooks() {
  if (noButton_ == nullptr || yesButton_ == nullptr) return;
  for (ControlState state :
       {ControlState::Normal, ControlState::Hot, ControlState::Pushed, ControlState::Disabled}) {
    const std::string yesImage = yesButton_->GetStateImage(state).text;
    const std::string noImage = noButton_->GetStateImage(state).text;
    yesButton_->SetStateImage(state, noImage);
    noButton_->SetStateImage(state, yesImage);
    const std::string yesColor = yesButton_->GetStateTextColor(state);
    const std::string noColor = noButton_->GetStateTextColor(state);
    yesButton_->SetStateTextColor(state, noColor);
    noButton_->SetStateTextColor(state, yesColor);
  }
  yesButton_->Invalidate();
  noButton_->Invalidate();
}

// The card grows with its text, to at most twice the skin's height or the
// owner's client height, whichever is smaller; it never shrinks. A text
// taller than that (a server's whole reply in the detail) is cut at the
// detail, so the buttons stay on the card.
void MsgBox::AdjustHeightToContent() {
  auto* card = FindControlAs<Box>("card");
  if (card == nullptr) return;
  const int height = card->GetFixedHeight();
  if (height <= 0) return;
  int most = 2 * height;
  if (GetOwner() != nullptr && GetOwner()->GetClientSize().cy > 0) {
    most = std::max(height, std::min(GetOwner()->GetClientSize().cy, 2 * height));
  }
  const Rect& padding = card->GetPadding();
  const Size available{card->GetFixedWidth() - padding.left - padding.right,
                       most - padding.top - padding.bottom};
  int total = padding.top + padding.bottom;
  for (int i = 0; i < card->GetCount(); ++i) {
    Control* child = card->GetItemAt(i);
    if (child == nullptr || !child->IsVisible() || child->GetFixedHeight() == kLengthStretch) {
      continue;
    }
    total += child->EstimateSize(available).cy + child->GetMargin().top + child->GetMargin().bottom;
  }
  auto* detail = FindControlAs<Label>("detail");
  const bool cut = total > most && detail != nullptr && detail->IsVisible();
  if (cut) {
    const int detailHeight = detail->EstimateSize(available).cy;
    detail->SetFixedHeight(std::max(0, detailHeight - (total - most)), false);
    // Its start says what failed: that part stays in view.
    detail->SetTextStyle(detail->GetTextStyle() & ~(kTextVCenter | kTextBottom));
  }
  const int grown = std::max(height, std::min(total, most));
  if (grown == height && !cut) return;
  card->SetFixedHeight(grown, false);
  NeedLayout();
  LayoutIfNeeded();
}

}  // namespace ui
