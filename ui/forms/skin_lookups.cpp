#include "ui/forms/skin_lookups.h"

#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/boxes/options_box.h"
#include "ui/forms/main/main_form.h"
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
      LookupOf<MainForm>(), LookupOf<ScrollPage>(),   LookupOf<ScrollDot>(), LookupOf<TabLabel>(),
      LookupOf<NewsItem>(), {TabPage::kSkinFile, {}}, LookupOf<MsgBox>(),    LookupOf<OptionsBox>(),
  };
}

std::vector<std::string_view> FormTextIds() {
  std::vector<std::string_view> ids;
  ids.insert(ids.end(), TrayIcon::kMenuTextIds.begin(), TrayIcon::kMenuTextIds.end());
  for (const std::string_view id : MainForm::kTextIds) ids.push_back(id);
  return ids;
}

}  // namespace ui
