// The general page of the settings window: startup, close action,
// automatic update and the two speed limits. It edits the window's copy
// of the settings only; the window's confirm applies it. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/settings_records.h"
#include "ui/forms/setting/tab_page.h"

namespace ui {

class CheckBox;
class Edit;
class Option;

namespace SettingComponents {

class TabPageNormal final : public TabPage {
 public:
  static constexpr std::string_view kSkinFile = "setting/tab_page0.xml";
  static constexpr std::array<std::string_view, 14> kControlNames = {"vbox_set_language",
                                                                     "checkbox_start",
                                                                     "option_trayicon",
                                                                     "option_exit",
                                                                     "option_on",
                                                                     "option_off",
                                                                     "speed_tip",
                                                                     "option_nolimit_speed",
                                                                     "option_limit_speed",
                                                                     "text_speed",
                                                                     "predlc_speed_tip",
                                                                     "predlc_option_nolimit_speed",
                                                                     "predlc_option_limit_speed",
                                                                     "predlc_text_speed"};

  void Init(const std::string& name, SettingForm* form) override;
  void Release() override;

  // Both only for the page's own speed boxes.
  void OnSpeedTextChanged(Edit* box);
  void CommitSpeedText(Edit* box);

 private:
  // One speed limit: its two options, its box and the copy's fields.
  struct SpeedGroup {
    Option* noLimit = nullptr;
    Option* limit = nullptr;
    Edit* box = nullptr;
    bool pre = false;  // the pre-download limit
  };
  // Two options for one switch of the copy: on selects true, off false.
  void BindChoice(Option* on, Option* off, bool SettingsRecord::*flag);
  void BindSpeedGroup(SpeedGroup& group);
  void SetLimit(const SpeedGroup& group, bool limit);

  CheckBox* startCheck_ = nullptr;
  Option* trayOption_ = nullptr;
  Option* exitOption_ = nullptr;
  Option* onOption_ = nullptr;
  Option* offOption_ = nullptr;
  SpeedGroup download_;
  SpeedGroup preDownload_;
};

}  // namespace SettingComponents
}  // namespace ui
