#include "ui/forms/skin_lookups.h"

#include "ui/forms/assets/tab_asset.h"
#include "ui/forms/assets/tab_asset_check.h"
#include "ui/forms/assets/tab_asset_download.h"
#include "ui/forms/assets/tab_asset_setup.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/boxes/options_box.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/predlc/predlc_form.h"
#include "ui/forms/predlc/predlc_popup_form.h"
#include "ui/forms/predlc/tab_predlc.h"
#include "ui/forms/predlc/tab_predlc_download.h"
#include "ui/forms/setting/setting_form.h"
#include "ui/forms/setting/tab_page_normal.h"
#include "ui/forms/setting/tab_page_resource.h"
#include "ui/forms/setting/tab_page_version.h"
#include "ui/forms/setup/setup_path_form.h"
#include "ui/forms/tray/tray_icon.h"
#include "ui/forms/views/news_tabs.h"
#include "ui/forms/views/scroll_page.h"

namespace ui {

namespace {

template <typename View>
SkinLookup LookupOf() {
  return {View::kSkinFile, {View::kControlNames.begin(), View::kControlNames.end()}};
}

}  // namespace

std::vector<SkinLookup> FormSkinLookups() {
  return {
      LookupOf<MainForm>(),
      LookupOf<ScrollPage>(),
      LookupOf<ScrollDot>(),
      LookupOf<TabLabel>(),
      LookupOf<NewsItem>(),
      {TabPage::kSkinFile, {}},
      LookupOf<MsgBox>(),
      LookupOf<OptionsBox>(),
      LookupOf<SettingForm>(),
      LookupOf<SettingComponents::TabLabel>(),
      LookupOf<SettingComponents::TabPageNormal>(),
      LookupOf<SettingComponents::TabPageResource>(),
      LookupOf<SettingComponents::TabPageVersion>(),
      LookupOf<TabAsset>(),
      LookupOf<TabAssetSetup>(),
      LookupOf<TabAssetDownload>(),
      LookupOf<TabAssetCheck>(),
      LookupOf<SetupPathForm>(),
      LookupOf<TabPreDlc>(),
      LookupOf<TabPreDlcBefore>(),
      LookupOf<TabPreDlcDownload>(),
      LookupOf<TabPreDlcFinish>(),
      LookupOf<PreDlcForm>(),
      LookupOf<PreDlcPopupForm>(),
  };
}

std::vector<std::string_view> FormTextIds() {
  std::vector<std::string_view> ids;
  ids.insert(ids.end(), TrayIcon::kMenuTextIds.begin(), TrayIcon::kMenuTextIds.end());
  for (const std::string_view id : MainForm::kTextIds) ids.push_back(id);
  ids.insert(ids.end(), SettingForm::kTabTextIds.begin(), SettingForm::kTabTextIds.end());
  ids.insert(ids.end(), SettingComponents::kPageTextIds.begin(),
             SettingComponents::kPageTextIds.end());
  ids.insert(ids.end(), TabAssetSetup::kTextIds.begin(), TabAssetSetup::kTextIds.end());
  ids.insert(ids.end(), TabAssetDownload::kTextIds.begin(), TabAssetDownload::kTextIds.end());
  ids.insert(ids.end(), SetupPathForm::kTextIds.begin(), SetupPathForm::kTextIds.end());
  ids.insert(ids.end(), TabPreDlc::kTextIds.begin(), TabPreDlc::kTextIds.end());
  return ids;
}

}  // namespace ui
