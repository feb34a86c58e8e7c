// The asset views inside the headless main window: the view that goes with
// the update machine's state, the download view's texts and bar from the
// engine's reports, its pause button, the check view's counter, and the
// reports that belong to a pre-download.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "ui/forms/main_form_fixture.h"

namespace formstest {
namespace {

constexpr int64_t kGiB = int64_t{1} << 30;

using AssetViewsTest = MainFormTest;

TEST_F(AssetViewsTest, TheDownloadViewShowsTheEngineReportsAndDropsOnesPastTheirTotal) {
  Publish(StateTypeId::DownloadFiles);
  ASSERT_EQ(tabs_->GetCurSel(), ui::ASSET_VIEW_DOWNLOAD);
  EXPECT_EQ(Text(2, "text_download_info"), " ");
  EXPECT_EQ(Text(2, "text_download_speed"), "");
  EXPECT_EQ(TextId(2, "text_download_time"), "STRING_RESOURCE_WAITING");

  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 10 * kGiB, kGiB + kGiB / 4);
  EXPECT_EQ(Text(2, "text_download_info"), "Downloading game resources: 12.50% ( 1.25G/10.00G)");
  EXPECT_DOUBLE_EQ(Bar(2), 12.5);

  // Past its total: nothing changes, not even the stored numbers, which
  // the next speed report writes out again.
  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 100, 150);
  EXPECT_DOUBLE_EQ(Bar(2), 12.5);
  form_->SendMessage(LM_DOWNLOAD_SPEED, 3599, 1048576);
  EXPECT_EQ(Text(2, "text_download_info"), "Downloading game resources: 12.50% ( 1.25G/10.00G)");
  EXPECT_EQ(Text(2, "text_download_speed"), "Download speed:  1.00M/S");
  EXPECT_EQ(Text(2, "text_download_time"), "Time remaining: 00:59:59");
  form_->SendMessage(LM_DOWNLOAD_SPEED, 360000, 1048575);
  EXPECT_EQ(Text(2, "text_download_speed"), "Download speed: 1024.00KB/S");
  EXPECT_EQ(Text(2, "text_download_time"), "Time remaining: 100:00:00");

  // A batch of nothing: the text stays, the bar is full.
  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 0, 0);
  EXPECT_EQ(Text(2, "text_download_info"), "Downloading game resources: 12.50% ( 1.25G/10.00G)");
  EXPECT_DOUBLE_EQ(Bar(2), 100);
}

TEST_F(AssetViewsTest, TheProgressTextFollowsTheChainAndTheTurkishPercentSign) {
  LauncherContext::Instance().settings.Update(
      [](SettingsRecord& record) { record.languageType = 10; });
  Publish(StateTypeId::DownloadFiles, StateMode::LauncherFiles);
  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 10 * kGiB, kGiB + kGiB / 4);
  EXPECT_EQ(Text(2, "text_download_info"), "Update Launcher: %12.50 ( 1.25G/10.00G)");
}

TEST_F(AssetViewsTest, PauseWaitsForTheEngineAndTheCaptionComesBackAfterTwoPauseReports) {
  Publish(StateTypeId::DownloadFiles);
  ASSERT_EQ(button_->GetTextId(), "STRING_START_GAME");
  auto* pause = InView<ui::Button>(2, "btn_download_ctrl");
  ASSERT_NE(pause, nullptr);
  const int width = pause->GetFixedWidth();
  const int height = pause->GetFixedHeight();
  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 4096, 1024);
  form_->SendMessage(LM_DOWNLOAD_SPEED, 7, 2048);

  pause->Activate();
  EXPECT_FALSE(pause->IsEnabled()) << "a click waits for the engine's answer";
  pause->Activate();
  EXPECT_FALSE(pause->IsEnabled());

  DownloadManager::GetInstance().paused = true;
  form_->SendMessage(LM_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_TRUE(pause->IsEnabled());
  EXPECT_EQ(pause->GetStateImage(ui::ControlState::Normal).file, "/main/img_btn_play_normal.png");
  EXPECT_EQ(pause->GetFixedWidth(), width);
  EXPECT_EQ(pause->GetFixedHeight(), height);
  EXPECT_EQ(Text(2, "text_download_speed"), "Download speed: 0.00KB/S");
  EXPECT_EQ(button_->GetTextId(), "STRING_DLC_PAUSED");
  // A second report keeps the caption to restore.
  form_->SendMessage(LM_DOWNLOAD_PAUSED, 0, 1);

  // A refresh while paused keeps the last figures; the time replaces the
  // waiting text.
  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  EXPECT_EQ(button_->GetTextId(), "STRING_DLC_PAUSED");
  EXPECT_EQ(Text(2, "text_download_info"), "Downloading game resources: 25.00% ( 1.00KB/ 4.00KB)");
  EXPECT_EQ(Text(2, "text_download_speed"), "Download speed:  2.00KB/S");
  EXPECT_EQ(Text(2, "text_download_time"), "Time remaining: 00:00:07");

  DownloadManager::GetInstance().paused = false;
  form_->SendMessage(LM_DOWNLOAD_PAUSED, 0, 0);
  EXPECT_EQ(button_->GetTextId(), "STRING_START_GAME");
  EXPECT_EQ(pause->GetStateImage(ui::ControlState::Normal).file, "/main/img_btn_pause_normal.png");
  EXPECT_EQ(pause->GetFixedWidth(), width);
}

TEST_F(AssetViewsTest, TheCheckViewCountsAndTheApplyHidesThePauseButton) {
  Publish(StateTypeId::Prepare);
  ASSERT_EQ(tabs_->GetCurSel(), ui::ASSET_VIEW_CHECK);
  form_->SendMessage(LM_CHECK_PROGRESS, (10u << 16) | 3u, 40);
  EXPECT_EQ(Text(3, "text_check_asset"), "(3/10)");
  EXPECT_DOUBLE_EQ(Bar(3), 40);
  form_->SendMessage(LM_CHECK_PROGRESS, 0, 90);
  EXPECT_EQ(Text(3, "text_check_asset"), "");
  EXPECT_DOUBLE_EQ(Bar(3), 90);

  Publish(StateTypeId::ApplyUpdate);
  ASSERT_EQ(tabs_->GetCurSel(), ui::ASSET_VIEW_DOWNLOAD);
  form_->SendMessage(LM_CHECK_PROGRESS, 0, 30);
  EXPECT_FALSE(Visible(2, "btn_download_ctrl"));
  EXPECT_DOUBLE_EQ(Bar(2), 30);
  EXPECT_DOUBLE_EQ(Bar(3), 90) << "the check view is not the current one";
  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  EXPECT_TRUE(Visible(2, "btn_download_ctrl"));
}

TEST_F(AssetViewsTest, ThePreDownloadsTransferReportsStayOutOfTheGameView) {
  Publish(StateTypeId::DownloadFiles);
  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 100, 50);
  StandInState preDownload(StateTypeId::PreDownload, StateMode::GameFiles);
  LauncherContext& context = LauncherContext::Instance();
  context.preDownloadStateView.Publish(&preDownload);
  context.preDownloadStep = 5;
  form_->SendMessage(LM_DOWNLOAD_PROGRESS, 100, 80);
  form_->SendMessage(LM_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_DOUBLE_EQ(Bar(2), 50);
  EXPECT_EQ(button_->GetTextId(), "STRING_START_GAME");
  context.preDownloadStateView.Publish(nullptr);
}

TEST_F(AssetViewsTest, TheSetupViewShowsTheGameFolderUntilTheGameIsThere) {
  form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  EXPECT_EQ(tabs_->GetCurSel(), ui::ASSET_VIEW_SETUP);
  EXPECT_EQ(button_->GetTextId(), "STRING_GET_GAME");
  EXPECT_TRUE(button_->IsEnabled());
  EXPECT_EQ(Text(1, "text_set_path"), gameFolder_.string());
  EXPECT_EQ(TextId(1, "text_title"), "STRING_SET_PATH");

  std::ofstream(gameFolder_ / "QUIL.exe") << "game";
  form_->SendMessage(LM_REFRESH_MAIN_BUTTON, 0, 0);
  EXPECT_EQ(tabs_->GetCurSel(), ui::ASSET_VIEW_NONE);
  EXPECT_EQ(button_->GetTextId(), "STRING_START_GAME");
}

}  // namespace
}  // namespace formstest
