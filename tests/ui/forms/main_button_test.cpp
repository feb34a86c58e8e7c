// The main button in the headless main window with a worker thread of its
// own: an automatic continue or a click is taken up once, however many
// refreshes come before its first state; an install whose game folder
// cannot be made or whose drive is too small starts nothing; a game that
// runs without a window holds the automatic update back.
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "core/settings/disk_space_check.h"
#include "platform/named_lock.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/main/game_check_start.h"
#include "ui/forms/main_form_fixture.h"
#include "ui/forms/setting/setting_form.h"

namespace formstest {
namespace {

class MainButtonTest : public MainFormWorkerTest {
 protected:
  void SetUp() override {
    MainFormWorkerTest::SetUp();
    savedQuery_ = DiskSpaceQuery();
    DiskSpaceQuery() = [this](const std::string&) { return std::optional<uint64_t>(free_); };
  }
  void TearDown() override {
    DiskSpaceQuery() = savedQuery_;
    MainFormWorkerTest::TearDown();
  }

  // Holds the worker until the returned promise is kept.
  std::promise<void> HoldWorker() {
    std::promise<void> release;
    auto released = std::make_shared<std::shared_future<void>>(release.get_future().share());
    nbase::PostTaskToThread(kWorkerThread, [released] { released->wait(); });
    return release;
  }
  std::string NoticeText() {
    auto* box = Newest<ui::MsgBox>();
    ui::Control* content = box != nullptr ? box->FindControl("content") : nullptr;
    return content != nullptr ? content->GetTextId() : std::string();
  }

  void CloseNotice() {
    if (auto* box = Newest<ui::MsgBox>()) box->Close();
    Advance(400);
    ASSERT_EQ(Newest<ui::MsgBox>(), nullptr);
  }

  uint64_t free_ = uint64_t{100} << 30;
  FreeSpaceQuery savedQuery_;
};

TEST_F(MainButtonTest, AnAutomaticContinueStartsOneCheckHoweverManyRefreshesComeFirst) {
  std::ofstream(gameFolder_ / "tmp_version_map.txt") << "{}";
  std::promise<void> release = HoldWorker();
  for (int refresh = 0; refresh < 3; ++refresh) form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  EXPECT_EQ(button_->GetTextId(), "STRING_DOWNLOAD_CONTINUE");
  EXPECT_FALSE(button_->IsEnabled()) << "no click while the check is on its way";
  // Nor does a click that was already on its way start another.
  EXPECT_TRUE(form_->OnMainButtonClick(button_));
  release.set_value();
  Drain();
  EXPECT_EQ(checks_.load(), 1);
  EXPECT_EQ(tabs_->GetCurSel(), ui::ASSET_VIEW_CHECK);
  EXPECT_FALSE(button_->IsEnabled());

  // The busy machine takes no click either.
  EXPECT_TRUE(form_->OnMainButtonClick(button_));
  Drain();
  EXPECT_EQ(checks_.load(), 1);
}

TEST_F(MainButtonTest, TheOtherWaysToStartACheckWaitForOneOnItsWay) {
  std::ofstream(gameFolder_ / "tmp_version_map.txt") << "{}";
  std::promise<void> release = HoldWorker();
  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  // The tray's open-and-start and the settings window's game update, both
  // before the latched continue has reached the worker.
  form_->SendMessage(LM_SHOW_WINDOW, 1, 1);
  Click(form_, "btn_settings");
  auto* settings = ui::FindKitWindowByClass(ui::SettingForm::kClassName);
  ASSERT_NE(settings, nullptr);
  Click(settings, "btn_game_update");
  Advance(400);
  release.set_value();
  Drain();
  EXPECT_EQ(checks_.load(), 1);
}

TEST_F(MainButtonTest, AGameFolderThatCannotBeMadeIsSaidAndStartsNothing) {
  std::ofstream(gameFolder_ / "a file") << "not a folder";
  const std::string blocked = (gameFolder_ / "a file" / "Emberfall Game").string();
  LauncherContext::Instance().settings.Update(
      [&](SettingsRecord& record) { record.gamePath = blocked; });
  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  ASSERT_EQ(button_->GetTextId(), "STRING_GET_GAME");
  form_->OnMainButtonClick(button_);
  Drain();
  EXPECT_EQ(checks_.load(), 0);
  EXPECT_EQ(NoticeText(), "STRING_ERROR_CREATE_GAME_PATH");
  EXPECT_TRUE(button_->IsEnabled());
}

TEST_F(MainButtonTest, TooLittleSpaceMakesNoFolderAndStartsNoCheck) {
  free_ = uint64_t{3} << 30;
  const std::filesystem::path target = gameFolder_ / "inner" / "Emberfall Game";
  LauncherContext::Instance().settings.Update(
      [&](SettingsRecord& record) { record.gamePath = target.string(); });
  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  form_->OnMainButtonClick(button_);
  Drain();
  EXPECT_EQ(checks_.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(gameFolder_ / "inner"));
  EXPECT_NE(Newest<ui::MsgBox>(), nullptr);

  free_ = uint64_t{5} << 30;
  CloseNotice();
  form_->OnMainButtonClick(button_);
  Drain();
  EXPECT_EQ(checks_.load(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

TEST_F(MainButtonTest, ARunningGameWithoutAWindowHoldsTheUpdateBackAndRefusesAClick) {
  std::ofstream(gameFolder_ / "QUIL.exe") << "game";
  LauncherContext& context = LauncherContext::Instance();
  context.localGameVersion.Set("10077_0_1");
  context.remoteGameVersion.Set("10077_0_2");
  NamedLock game;
  ASSERT_EQ(game.TryAcquire("_Quil_Instance_"), NamedLock::Result::Acquired);
  ASSERT_TRUE(context.gameWindows.Get().empty());

  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  Drain();
  EXPECT_EQ(button_->GetTextId(), "STRING_UPDATE_GAME");
  EXPECT_EQ(checks_.load(), 0);
  form_->OnMainButtonClick(button_);
  Drain();
  EXPECT_EQ(checks_.load(), 0);
  EXPECT_EQ(NoticeText(), "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");

  // Once the game has ended (and the notice is closed) the update starts.
  game.Release();
  CloseNotice();
  form_->SendMessage(LM_REFRESH_MAIN_BUTTON, 0, 0);
  Drain();
  EXPECT_EQ(checks_.load(), 1);
}

}  // namespace
}  // namespace formstest
