/*
 * Ties the general page's check box, options and speed boxes to the form's settings copy. Init
 * finds the controls, shows the copy's values and attaches handlers that write a field when its
 * control changes; Release clears the pointers those handlers compare senders with. A speed box
 * works in two stages: a text change just snaps the text, and Return or the loss of focus writes
 * the number. Between the two, the box can show a number that the copy does not hold yet.
 */
#include "ui/forms/setting/tab_page_normal.h"

#include "ui/forms/setting/setting_form.h"
#include "ui/forms/setting/speed_text.h"
#include "ui/kit/check_box.h"
#include "ui/kit/edit.h"
#include "ui/kit/option.h"

namespace ui::SettingComponents {

void TabPageNormal::Init(const std::string& name, SettingForm* form) {
  // Must come first: the bind methods below reach the copy through form().
  TabPage::Init(name, form);
  // The language is not offered: the build's language is fixed, and the
  // copy passes languageType through unchanged.
  if (Control* language = FindSubControl("vbox_set_language")) language->SetVisible(false);
  SetToolTipId("speed_tip", "STRING_DOWNLOAD_LIMIT_TIP");
  SetToolTipId("predlc_speed_tip", "STRING_PREDLC_LIMIT_TIP");

  const SettingsRecord& copy = form->settingsCopy();
  startCheck_ = FindSubControlAs<CheckBox>("checkbox_start");
  if (startCheck_ != nullptr) {
    // The first state is set before the handlers are attached, so none of them is listening yet.
    startCheck_->Selected(copy.automaticStart, true);
    for (const EventType type : {EventType::Select, EventType::Unselect}) {
      startCheck_->AttachEvent(type, ToWeakCallback([this](const EventArgs& args) {
                                 // The this-> is needed because Init's parameter named form hides
                                 // the method.
                                 if (args.sender == startCheck_ && this->form() != nullptr) {
                                   this->form()->settingsCopy().automaticStart =
                                       args.type == EventType::Select;
                                 }
                                 return true;
                               }));
    }
  }
  trayOption_ = FindSubControlAs<Option>("option_trayicon");
  exitOption_ = FindSubControlAs<Option>("option_exit");
  BindChoice(trayOption_, exitOption_, &SettingsRecord::closeToHide);
  onOption_ = FindSubControlAs<Option>("option_on");
  offOption_ = FindSubControlAs<Option>("option_off");
  BindChoice(onOption_, offOption_, &SettingsRecord::autoUpdate);

  download_ = {FindSubControlAs<Option>("option_nolimit_speed"),
               FindSubControlAs<Option>("option_limit_speed"), FindSubControlAs<Edit>("text_speed"),
               false};
  preDownload_ = {FindSubControlAs<Option>("predlc_option_nolimit_speed"),
                  FindSubControlAs<Option>("predlc_option_limit_speed"),
                  FindSubControlAs<Edit>("predlc_text_speed"), true};
  // Both groups are filled before this, since the handlers keep pointers to these members and read
  // them at each event.
  BindSpeedGroup(download_);
  BindSpeedGroup(preDownload_);
  Refresh();
}

void TabPageNormal::Release() {
  startCheck_ = nullptr;
  trayOption_ = exitOption_ = onOption_ = offOption_ = nullptr;
  download_ = {};
  preDownload_ = {};
  TabPage::Release();
}

// The member pointer lets one method serve both closeToHide and autoUpdate. If either option is
// missing from the skin, the pair stays unbound and the copy's flag passes through unchanged.
void TabPageNormal::BindChoice(Option* on, Option* off, bool SettingsRecord::*flag) {
  if (on == nullptr || off == nullptr) return;
  const bool value = form()->settingsCopy().*flag;
  on->Selected(value, true);
  off->Selected(!value, true);
  for (Option* option : {on, off}) {
    // Each handler carries its own answer: for closeToHide the tray option writes true and the
    // exit option false. Only Select is watched, so the option that loses the choice writes
    // nothing.
    const bool chosen = option == on;
    option->AttachEvent(EventType::Select,
                        ToWeakCallback([this, option, flag, chosen](const EventArgs& args) {
                          if (args.sender == option && form() != nullptr) {
                            form()->settingsCopy().*flag = chosen;
                          }
                          return true;
                        }));
  }
}

void TabPageNormal::BindSpeedGroup(SpeedGroup& group) {
  if (group.noLimit == nullptr || group.limit == nullptr || group.box == nullptr) {
    // A group with a missing control is emptied as a whole, so its box is null and CommitSpeedText
    // cannot match it.
    group = {};
    return;
  }
  const SettingsRecord& copy = form()->settingsCopy();
  const bool limit = group.pre ? copy.predlcLimit : copy.downloadLimit;
  group.noLimit->Selected(!limit, true);
  group.limit->Selected(limit, true);
  group.box->SetDigitsOnly(true);
  group.box->SetMaxChar(kSpeedTextMaxChars);
  group.box->SetText(std::to_string(group.pre ? copy.predlcSpeed : copy.downloadSpeed));
  group.box->SetEnabled(limit);

  // Points at the page's member instead of copying it, so the handlers see the nulls that Release
  // puts there. The group passed in has to be one of the two members, with pre set to match.
  const SpeedGroup* bound = group.pre ? &preDownload_ : &download_;
  group.noLimit->AttachEvent(EventType::Select,
                             ToWeakCallback([this, bound](const EventArgs& args) {
                               if (args.sender == bound->noLimit) SetLimit(*bound, false);
                               return true;
                             }));
  group.limit->AttachEvent(EventType::Select, ToWeakCallback([this, bound](const EventArgs& args) {
                             if (args.sender == bound->limit) SetLimit(*bound, true);
                             return true;
                           }));
  group.box->AttachEvent(EventType::TextChange,
                         ToWeakCallback([this, bound](const EventArgs& args) {
                           if (args.sender == bound->box) OnSpeedTextChanged(bound->box);
                           return true;
                         }));
  // Return followed by leaving the box commits twice. That changes nothing, because a committed
  // number such as 100 reads back as 100.
  for (const EventType type : {EventType::Return, EventType::KillFocus}) {
    group.box->AttachEvent(type, ToWeakCallback([this, bound](const EventArgs& args) {
                             if (args.sender == bound->box) CommitSpeedText(bound->box);
                             return true;
                           }));
  }
}

void TabPageNormal::SetLimit(const SpeedGroup& group, bool limit) {
  if (form() == nullptr) return;
  SettingsRecord& copy = form()->settingsCopy();
  (group.pre ? copy.predlcLimit : copy.downloadLimit) = limit;
  // The speed itself is left alone, so switching the limit off and on again brings back the same
  // number.
  group.box->SetEnabled(limit);
}

void TabPageNormal::OnSpeedTextChanged(Edit* box) {
  if (box == nullptr) return;
  const std::string text = box->GetLiteralText();
  const std::string snapped = SnapSpeedText(text);
  // Writing only on a difference ends any chain of change events: "20480" is replaced by "10240",
  // which snaps to itself and is not set again.
  if (snapped != text) box->SetText(snapped);
}

void TabPageNormal::CommitSpeedText(Edit* box) {
  if (box == nullptr || form() == nullptr) return;
  // The group decides which speed field is written. A box that belongs to neither group is
  // ignored.
  const SpeedGroup* group = box == download_.box      ? &download_
                            : box == preDownload_.box ? &preDownload_
                                                      : nullptr;
  if (group == nullptr) return;
  const int32_t value = CommitSpeedValue(box->GetLiteralText());
  // The box is rewritten to show what the copy now holds: an empty text or "5" turns into "100".
  box->SetText(std::to_string(value));
  SettingsRecord& copy = form()->settingsCopy();
  (group->pre ? copy.predlcSpeed : copy.downloadSpeed) = value;
}

}  // namespace ui::SettingComponents
