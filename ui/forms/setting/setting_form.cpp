/*
 * Runs the settings window on its own copy of the settings, which Confirm hands to the launcher.
 * InitWindow fills the copy, merges edits kept from an earlier closing, and builds a label and a
 * page for each index. Labels and pages follow each other: a chosen label scrolls the page list,
 * and scrolling the pages marks the matching label, with scrolling_ and currentTab_ keeping the
 * two from answering each other. Confirm, Cancel and CloseKeepingEdits differ in what becomes of
 * the edits, and all three finish in End, which closes the window and posts the result.
 */
#include "ui/forms/setting/setting_form.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/context/launcher_context.h"
#include "core/language/language_strings.h"
#include "ui/forms/boxes/posted_answer.h"
#include "ui/forms/setting/tab_page.h"
#include "ui/forms/setting/tab_page_normal.h"
#include "ui/forms/setting/tab_page_resource.h"
#include "ui/forms/setting/tab_page_version.h"
#include "ui/kit/list.h"

namespace ui {

namespace {

// The general page's edits that wait for the next opening: the settings
// when the window closed, and the copy then. Thread 0 only.
struct KeptEdits {
  SettingsRecord base;
  SettingsRecord edited;
};

// The static lives outside any form, so the edits survive the window that made them until a later
// form takes or drops them, or the process ends.
std::optional<KeptEdits>& KeptEditsSlot() {
  static std::optional<KeptEdits> kept;
  return kept;
}

// Only what the player changed comes back, so a setting changed elsewhere
// meanwhile (the close question) is not undone. The game folder is not
// among them: its page stores it at once.
void ApplyKeptEdits(const KeptEdits& kept, SettingsRecord& copy) {
  // Edited is compared with base, not with the copy. If downloadSpeed went from 100 in base to 500
  // in edited, the copy gets 500; if both hold 100 and the copy now has 300, the 300 stays.
  const auto take = [&](auto SettingsRecord::*field) {
    if (kept.edited.*field != kept.base.*field) copy.*field = kept.edited.*field;
  };
  take(&SettingsRecord::closeToHide);
  take(&SettingsRecord::autoUpdate);
  take(&SettingsRecord::downloadLimit);
  take(&SettingsRecord::downloadSpeed);
  take(&SettingsRecord::predlcLimit);
  take(&SettingsRecord::predlcSpeed);
  take(&SettingsRecord::automaticStart);
}

std::unique_ptr<SettingComponents::TabPage> MakePage(int index) {
  switch (index) {
    case 0:
      return std::make_unique<SettingComponents::TabPageNormal>();
    case 1:
      return std::make_unique<SettingComponents::TabPageResource>();
    // Any index but 0 and 1 gives the version page, so a further page needs its own case here.
    default:
      return std::make_unique<SettingComponents::TabPageVersion>();
  }
}

}  // namespace

void SettingForm::InitWindow() {
  settings_ = LauncherContext::Instance().settings.Get();
  // Kept edits are used once: the slot is emptied after the merge. The merge comes before the
  // pages are built, so their Init already meets the merged copy.
  if (std::optional<KeptEdits>& kept = KeptEditsSlot()) {
    ApplyKeptEdits(*kept, settings_);
    kept.reset();
  }
  GetRoot()->AttachBubbledEvent(
      EventType::Click, ToWeakCallback([this](const EventArgs& args) { return OnClick(args); }));
  tabList_ = FindControlAs<ListBox>("setting_btns");
  if (tabList_ != nullptr) {
    tabList_->AttachEvent(EventType::Select, ToWeakCallback([this](const EventArgs& args) {
                            return OnTabSelected(args);
                          }));
  }
  pageList_ = FindControlAs<ListBox>("setting_pages");
  if (pageList_ != nullptr) {
    pageList_->SetKeyboardEnabled(false);
    pageList_->AttachEvent(EventType::ScrollChange, ToWeakCallback([this](const EventArgs& args) {
                             return OnPagesScrolled(args);
                           }));
  }
  currentTab_ = -1;
  for (int i = 0; i < kPageCount; ++i) {
    const std::string name = std::to_string(i);
    if (tabList_ != nullptr) {
      auto label = std::make_unique<SettingComponents::TabLabel>();
      if (label->Build(this)) {
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        SettingComponents::TabLabel* built = label.get();
        tabList_->AddAt(std::move(label), i);
        built->SetName(name);
        if (built->name() != nullptr) {
          built->name()->SetText(
              LanguageStrings::GetInstance().GetString(std::string(kTabTextIds[i])));
        }
      }
    }
    if (pageList_ != nullptr) {
      auto page = MakePage(i);
      const std::string skin = "setting/tab_page" + name + ".xml";
      if (page->Build(this, skin)) {
        SettingComponents::TabPage* built = page.get();
        pageList_->AddAt(std::move(page), i);
        built->Init(name, this);
      }
    }
  }
  if (tabList_ != nullptr) tabList_->SelectItem(0, true);
  if (pageList_ != nullptr) pageList_->SelectItem(0, true);
  // SelectTab reads the pages' offsets, so the layout is settled first.
  NeedLayout();
  LayoutIfNeeded();
  InvalidateAll();
  SelectTab(0);
}

void SettingForm::MarkLabels(int index) {
  if (tabList_ == nullptr) return;
  for (int i = 0; i < tabList_->GetCount(); ++i) {
    auto* label = dynamic_cast<SettingComponents::TabLabel*>(tabList_->GetItemAt(i));
    if (label == nullptr) continue;
    if (i == index) tabList_->SelectItem(i, true);
    // The selected label's name shows in its disabled colour.
    if (label->name() != nullptr) label->name()->SetEnabled(i != index);
  }
}

void SettingForm::SelectTab(int index) {
  if (index < 0 || index >= kPageCount) return;
  MarkLabels(index);
  if (pageList_ != nullptr) {
    const int offset = pageList_->GetItemOffset(index);
    // Its own scroll tells the window nothing: the label is marked here,
    // even for a page that cannot reach the top.
    scrolling_ = true;
    pageList_->SetScrollPos({0, offset < 0 ? 0 : offset});
    scrolling_ = false;
  }
  currentTab_ = index;
}

void SettingForm::RefreshPages() {
  if (pageList_ == nullptr) return;
  for (int i = 0; i < pageList_->GetCount(); ++i) {
    if (auto* page = dynamic_cast<SettingComponents::TabPage*>(pageList_->GetItemAt(i))) {
      page->Refresh();
    }
  }
}

bool SettingForm::OnTabSelected(const EventArgs& args) {
  if (args.sender != tabList_ || tabList_ == nullptr) return true;
  SelectTab(tabList_->GetCurSel());
  return true;
}

bool SettingForm::OnPagesScrolled(const EventArgs& args) {
  if (args.sender != pageList_ || pageList_ == nullptr || scrolling_) return true;
  if (auto* shown =
          dynamic_cast<SettingComponents::TabPage*>(pageList_->GetItemAt(pageList_->GetCurSel()))) {
    shown->OnShow();
  }
  const int position = pageList_->GetScrollPos().y;
  int inView = 0;
  // The last page whose top is at or above the scroll position wins: with tops at 0, 400 and 900
  // and a position of 450, that is page 1. Negative offsets are passed over, and without a match
  // the result is page 0.
  for (int i = 0; i < pageList_->GetCount(); ++i) {
    const int offset = pageList_->GetItemOffset(i);
    if (offset >= 0 && offset <= position) inView = i;
  }
  if (inView == currentTab_) return true;
  currentTab_ = inView;
  MarkLabels(inView);
  return true;
}

bool SettingForm::OnClick(const EventArgs& args) {
  const std::string& name = args.sender != nullptr ? args.sender->GetName() : std::string();
  if (name == "btn_confirm") {
    Confirm();
  } else if (name == "btn_cancel" || name == "btn_close") {
    Cancel();
  }
  return true;
}

bool SettingForm::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return Window::OnSysCommand(command);
  Cancel();
  return true;
}

bool SettingForm::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  Control* focus = GetFocus();
  const std::string focused = focus != nullptr ? focus->GetName() : std::string();
  if (key == KitKey::Escape) {
    if (focus != nullptr) KillFocus();
    // Escape in the download speed box only leaves the box.
    if (focused != "text_speed") Cancel();
    return true;
  }
  if (key == KitKey::Return) {
    // The focus cannot be null here, since the name is empty without one. The box gets its Return
    // event before it loses the focus, and the window stays open.
    if (focused == "text_speed") {
      focus->FireEvent(EventType::Return);
      KillFocus();
      return true;
    }
    // A speed box with the focus commits as it loses it.
    if (focus != nullptr) KillFocus();
    Confirm();
    return true;
  }
  return false;
}

// The closing test keeps a second click or key press from applying and answering twice. Kept edits
// are dropped so that they cannot come back over the settings applied here.
void SettingForm::Confirm() {
  if (IsClosing()) return;
  KeptEditsSlot().reset();
  LauncherContext::Instance().ApplySettings(settings_);
  End(1);
}

void SettingForm::Cancel() {
  if (IsClosing()) return;
  KeptEditsSlot().reset();
  End(0);
}

void SettingForm::CloseKeepingEdits() {
  if (IsClosing()) return;
  // The focus is taken away first, so that a speed box commits its text before settings_ is copied
  // into the slot.
  if (GetFocus() != nullptr) KillFocus();
  KeptEditsSlot() = KeptEdits{LauncherContext::Instance().settings.Get(), settings_};
  End(0);
}

// The window begins to close before the answer is posted, so the receiver does not find it still
// open for input.
void SettingForm::End(int result) {
  Close(0);
  PostAnswer(closeCallback_, result);
}

}  // namespace ui
