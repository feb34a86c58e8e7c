// The modal settings window: three tab labels at the left and one
// scrolling list of the three pages at the right. The general page edits
// a copy of the settings that confirm hands to ApplySettings; cancel, the
// close button, Escape and the frame's close drop it. When the main window
// hides for the game, the edits are kept for the next opening instead.
// Made with new; the kit deletes it after its window is gone. UI thread.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/settings/settings_records.h"
#include "ui/kit/window.h"

namespace ui {

class ListBox;

class SettingForm final : public Window {
 public:
  inline static constexpr char kClassName[] = "SettingForm";
  static constexpr std::string_view kSkinFile = "setting/skin.xml";
  static constexpr std::array<std::string_view, 5> kControlNames = {
      "btn_close", "setting_btns", "setting_pages", "btn_cancel", "btn_confirm"};
  static constexpr std::array<std::string_view, 3> kTabTextIds = {
      "STRING_TAB_NORMAL", "STRING_TAB_RESOURCE", "STRING_TAB_VERSION"};
  static constexpr int kPageCount = 3;

  // 1 after confirm, 0 otherwise; posted to thread 0 once the window has
  // begun to close.
  using CloseCallback = std::function<void(int)>;
  void SetCloseCallback(CloseCallback callback) { closeCallback_ = std::move(callback); }

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "setting"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  bool OnSysCommand(uintptr_t command) override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;

  void Confirm();
  void Cancel();
  // For the main window hiding while the window is open: the general
  // page's edits (a speed box's text committed first) wait for the next
  // opening of the window in this run; nothing is applied.
  void CloseKeepingEdits();

  // Marks the label and scrolls its page to the top; nothing for a bad
  // index.
  void SelectTab(int index);
  int currentTab() const { return currentTab_; }
  // Each page's Refresh.
  void RefreshPages();

  SettingsRecord& settingsCopy() { return settings_; }

 private:
  bool OnClick(const EventArgs& args);
  bool OnTabSelected(const EventArgs& args);
  bool OnPagesScrolled(const EventArgs& args);
  void MarkLabels(int index);
  // Closes the window and posts the callback with result.
  void End(int result);

  ListBox* tabList_ = nullptr;
  ListBox* pageList_ = nullptr;
  int currentTab_ = -1;
  CloseCallback closeCallback_;
  SettingsRecord settings_;
  // Set while the window's own scroll moves the page list.
  bool scrolling_ = false;
};

}  // namespace ui
