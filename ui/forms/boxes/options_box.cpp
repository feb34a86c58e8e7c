/*
 * Shows a question with radio options and posts the chosen index to the callback. SetRequest
 * stores the keys and the preselected index first, since InitWindow and FillOptions build the
 * controls from them. Each selection then updates selected_, and Confirm, reached from the button
 * or the frame's close, sends its last value.
 */
#include "ui/forms/boxes/options_box.h"

#include <memory>
#include <utility>

#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/button.h"
#include "ui/kit/option.h"

namespace ui {

void OptionsBox::SetRequest(const OptionsBoxRequest& request) {
  contentKey_ = request.titleKey;
  groupName_ = request.groupName;
  optionKeys_ = request.optionKeys;
  selected_ = request.selected;
  confirmKey_ = request.confirmKey;
}

bool OptionsBox::ShowModal(Window* owner, std::function<void(int)> callback) {
  if (!Create(owner, kClassName, WindowKind::Dialog)) return false;
  callback_ = std::move(callback);
  ShowModalDialog();
  if (Control* ok = FindControl("btn_ok")) ok->SetFocus();
  return true;
}

void OptionsBox::InitWindow() {
  GetRoot()->AttachBubbledEvent(EventType::Click, [this](const EventArgs& args) {
    // An event without a sender gets an empty name, which matches neither button.
    const std::string& name = args.sender != nullptr ? args.sender->GetName() : std::string();
    if (name == "btn_ok") {
      Confirm();
    } else if (name == "btn_close") {
      Close(0);
    }
    return true;
  });
  if (Control* content = FindControl("content")) content->SetTextId(contentKey_);
  FillOptions();
  if (Control* ok = FindControl("btn_ok")) ok->SetTextId(confirmKey_);
}

void OptionsBox::FillOptions() {
  auto* list = FindControlAs<Box>("option_vlist");
  if (list == nullptr) return;
  for (size_t i = 0; i < optionKeys_.size(); ++i) {
    auto option = std::make_unique<Option>();
    Option* raw = option.get();
    raw->SetClass("btn_radio");
    raw->SetGroup(groupName_);
    raw->SetTextId(optionKeys_[i]);
    raw->SetDataID(std::to_string(i));
    // The list has taken the option by now, so after a refusal raw may point to nothing and must
    // not be used.
    if (!list->AddAt(std::move(option), static_cast<int>(i))) continue;
    // selected_ already holds this index, so marking the option before the handler is attached
    // loses nothing.
    if (static_cast<int>(i) == selected_) raw->Selected(true, true);
    raw->AttachEvent(EventType::Select, [this](const EventArgs& args) {
      // Data ids are the decimal indexes set above.
      selected_ = std::stoi(args.sender->GetDataID());
      return true;
    });
  }
}

bool OptionsBox::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  if (key == KitKey::Escape) Close(0);
  return false;
}

bool OptionsBox::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return Window::OnSysCommand(command);
  Confirm();
  return true;
}

void OptionsBox::Confirm() {
  // Once the box is closing, by Escape or an earlier confirm, a further confirm gives no answer.
  if (IsClosing()) return;
  Close(0);
  if (!callback_) return;
  // The task carries its own callback and index, because the box may be deleted before it runs.
  nbase::PostTaskToThread(
      kUiThread, [callback = std::move(callback_), answer = selected_] { callback(answer); });
}

}  // namespace ui
