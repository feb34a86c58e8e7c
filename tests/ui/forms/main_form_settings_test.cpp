// The settings window from the headless main window: its button opens it
// modal, and a confirm that makes the automatic update possible starts
// the update once the window has closed; a cancel, or a confirm that does
// not allow it, starts nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "core/scratch_folder.h"
#include "ui/forms/main_form_fixture.h"
#include "ui/forms/setting/setting_form.h"
#include "ui/kit/check_box.h"

namespace formstest {
namespace {

class MainFormSettingsTest : public MainFormWorkerTest {
 protected:
  void SetUp() override {
    MainFormWorkerTest::SetUp();
    folder_.EnterAsWorkingFolder();
    // An installed game with a newer version served, and no automatic
    // update: the button offers the update and waits.
    LauncherContext& context = LauncherContext::Instance();
    std::ofstream(gameFolder_ / "QUIL.exe") << "game";
    context.localGameVersion.Set("10077_0_1");
    context.remoteGameVersion.Set("10077_0_2");
    context.settings.Update([](SettingsRecord& record) { record.autoUpdate = false; });
    Publish(StateTypeId::EnterGame);
  }

  ui::SettingForm* OpenSettings() {
    Click(form_, "btn_settings");
    return dynamic_cast<ui::SettingForm*>(ui::FindKitWindowByClass(ui::SettingForm::kClassName));
  }

  coretest::ScratchFolder folder_;
};

TEST_F(MainFormSettingsTest, AConfirmThatAllowsTheAutomaticUpdateStartsItAfterTheClose) {
  Drain();
  EXPECT_EQ(button_->GetTextId(), "STRING_UPDATE_GAME");
  ASSERT_EQ(checks_.load(), 0);

  const struct {
    const char* way;
    const char* choice;
    int checks;
  } cases[] = {
      {"btn_cancel", "option_on", 0},    // the choice is dropped
      {"btn_confirm", "option_off", 0},  // still no automatic update
      {"btn_confirm", "option_on", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.way) + " " + c.choice);
    ui::SettingForm* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(form_->IsEnabled()) << "modal over the main window";
    settings->FindControlAs<ui::CheckBox>(c.choice)->Activate();
    Click(settings, c.way);
    Advance(400);
    Drain();
    EXPECT_EQ(ui::FindKitWindowByClass(ui::SettingForm::kClassName), nullptr);
    EXPECT_TRUE(form_->IsEnabled());
    EXPECT_EQ(checks_.load(), c.checks);
  }
}

}  // namespace
}  // namespace formstest
