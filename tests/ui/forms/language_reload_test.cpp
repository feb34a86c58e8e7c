// A language chosen in the settings takes effect once the window over the
// main window has gone: the main window, the newest kit window again, has
// the kit reload its resources and the new language's texts, once.
#include <gtest/gtest.h>

#include "core/context/window_messages.h"
#include "support/temp_runtime_folder.h"
#include "ui/forms/forms_test_env.h"
#include "ui/forms/main/language_reload_task.h"
#include "ui/forms/main/main_form.h"

namespace formstest {
namespace {

class LanguageReloadTest : public FormsTest {
 protected:
  testsupport::TempRuntimeFolder runtime_;
};

TEST_F(LanguageReloadTest, ThePendingLanguageLoadsWhenTheMainWindowIsNewestAgain) {
  LauncherContext& context = LauncherContext::Instance();
  auto* form = new ui::MainForm();
  ASSERT_TRUE(form->Create(nullptr, "Launcher"));
  EXPECT_EQ(context.mainWindow.load(), form->GetTableHandle());
  ASSERT_EQ(KitLanguageCode().Get(), "en");

  // The settings window stands over the main window while the language is
  // chosen; nothing changes until it has gone.
  context.settings.Update([](SettingsRecord& record) { record.languageCode = "zh_TW"; });
  context.languageChanged = true;
  auto* settings = new OwnerWindow(&ownerLog_);
  ASSERT_TRUE(settings->Create(form, "SettingForm"));
  Advance(10);
  EXPECT_EQ(KitLanguageCode().Get(), "en");

  settings->Close();
  Advance(400);
  EXPECT_FALSE(context.languageChanged.load());
  EXPECT_EQ(KitLanguageCode().Get(), "zh_TW");
  EXPECT_EQ(LanguageStrings::GetInstance().GetString("STRING_CONFIRM"), "確認");

  // The language the kit shows already reloads nothing; another one does.
  LanguageStrings::GetInstance().LoadFromMemory("STRING_CONFIRM = kept\n");
  ui::LanguageReloadTask("zh_TW");
  EXPECT_EQ(LanguageStrings::GetInstance().GetString("STRING_CONFIRM"), "kept");
  ui::LanguageReloadTask("en");
  EXPECT_EQ(LanguageStrings::GetInstance().GetString("STRING_CONFIRM"), "CONFIRM");
  EXPECT_EQ(KitLanguageCode().Get(), "en");
}

}  // namespace
}  // namespace formstest
