// The main window's pre-download area, headless: the four views and what
// the game is told for each, the before view's start through the
// confirmation form and the busy rule, the download view's figures, pause
// and popup, and the teardown.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/settings/disk_space_check.h"
#include "core/skin/static_tables.h"
#include "core/versions/pre_download_folder.h"
#include "core/versions/version_file_names.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/predlc/predlc_busy.h"
#include "ui/forms/predlc/predlc_form.h"
#include "ui/forms/predlc/predlc_popup_form.h"
#include "ui/forms/predlc/tab_predlc.h"
#include "ui/forms/predlc/tab_predlc_download.h"
#include "ui/forms/predlc_test_env.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/progress.h"

namespace formstest {
namespace {

using ui::PreDlcForm;
using ui::PreDlcPopupForm;
using ui::TabPreDlcDownload;

// A null control reads as empty text, so a missing control shows up as a failed comparison with
// the expected text instead of a crash.
std::string TextOf(ui::Control* control) { return control != nullptr ? control->GetText() : ""; }

// The class a button got last, told by its normal image.
std::string ImageOf(ui::Control* control) {
  // The cast of a null control is null as well, so both a missing control and one that is not a
  // button give an empty file name.
  auto* button = dynamic_cast<ui::Button*>(control);
  return button != nullptr ? button->GetStateImage(ui::ControlState::Normal).file : "";
}
constexpr char kDownloadImage[] = "/main/img_btn_predlc_download_normal.png";
// Used for two situations: an interrupted pre-download in the before view, and a paused one in the
// download view.
constexpr char kContinueImage[] = "/main/img_btn_predlc_start_normal.png";
constexpr char kPauseImage[] = "/main/img_btn_predlc_pause_normal.png";

// The state is asked for after every view message, because the answer depends on the view, on the
// code sent with it and on the update machine's current state.
TEST_F(PreDlcTest, EachViewTellsTheGameItsStateAndAnOutOfRangeViewKeepsTheSelection) {
  ASSERT_EQ(tabs_->GetCount(), 4);
  EXPECT_EQ(tabs_->GetCurSel(), PREDLC_VIEW_NONE);
  EXPECT_EQ(QueriedState(), PREDLC_STATE_NONE);

  struct Case {
    int view;
    intptr_t code;
    intptr_t state;
  };
  // In the download view the code decides: 1 and 0 both count as downloading, -1 as paused. The
  // list ends on the empty view, so going back to no state is covered too.
  for (const Case& c : {Case{PREDLC_VIEW_BEFORE, 0, PREDLC_STATE_AVAILABLE},
                        Case{PREDLC_VIEW_DOWNLOAD, 1, PREDLC_STATE_DOWNLOADING},
                        Case{PREDLC_VIEW_DOWNLOAD, 0, PREDLC_STATE_DOWNLOADING},
                        Case{PREDLC_VIEW_DOWNLOAD, -1, PREDLC_STATE_PAUSED},
                        Case{PREDLC_VIEW_FINISH, 0, PREDLC_STATE_FINISHED},
                        Case{PREDLC_VIEW_NONE, 0, PREDLC_STATE_NONE}}) {
    Post(LM_PREDLC_VIEW, static_cast<uintptr_t>(c.view), c.code);
    EXPECT_EQ(tabs_->GetCurSel(), c.view);
    EXPECT_EQ(QueriedState(), c.state) << c.view << " " << c.code;
  }

  // A starting check's reset (-1, -1) keeps the view and shows it paused.
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  // The cast turns -1 into the largest uintptr_t value, which is no index of the four views. The
  // selection therefore stays, while the code -1 in lParam still reaches the download view.
  Post(LM_PREDLC_VIEW, static_cast<uintptr_t>(-1), -1);
  EXPECT_EQ(tabs_->GetCurSel(), PREDLC_VIEW_DOWNLOAD);
  EXPECT_EQ(TextOf(InView(PREDLC_VIEW_DOWNLOAD, "text_title")), "Pre-download paused");
  EXPECT_EQ(QueriedState(), PREDLC_STATE_PAUSED);

  // The download view holds back while the update machine holds the engine.
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  // No view message follows the change of state, so the answer must be worked out when the game
  // asks and not stored when the view was shown.
  SetCurrentState(StateTypeId::DownloadFiles);
  EXPECT_EQ(QueriedState(), PREDLC_STATE_PAUSED);
  // EnterGame does not count as busy, so the same view answers downloading again without having
  // been touched.
  SetCurrentState(StateTypeId::EnterGame);
  EXPECT_EQ(QueriedState(), PREDLC_STATE_DOWNLOADING);
}

// The rule takes a snapshot and needs no window, so the fixture is left out. RequestPatch is the
// exception to watch: it lies among the busy steps but leaves the pre-download free. Eight steps
// in two chains make sixteen checks.
TEST(PreDlcBusyRule, TheCheckDownloadAndApplyStepsHoldThePreDownloadBackInEitherChain) {
  struct Case {
    StateTypeId id;
    bool busy;
  };
  for (const StateMode mode : {StateMode::GameFiles, StateMode::LauncherFiles}) {
    for (const Case& c :
         {Case{StateTypeId::Prepare, true}, Case{StateTypeId::RequestRemote, true},
          Case{StateTypeId::CheckVersion, true}, Case{StateTypeId::RequestPatch, false},
          Case{StateTypeId::DownloadFiles, true}, Case{StateTypeId::ApplyUpdate, true},
          Case{StateTypeId::EnterGame, false}, Case{StateTypeId::Exception, false}}) {
      EXPECT_EQ(ui::IsBusyForPreDownload({true, c.id, mode}), c.busy)
          << static_cast<int>(c.id) << " " << static_cast<int>(mode);
    }
  }
  // A default snapshot counts as free; otherwise the pre-download would be blocked whenever no
  // update state is published.
  EXPECT_FALSE(ui::IsBusyForPreDownload(StateSnapshot{}));
}

// One sequence on one form, with starts_ running through it: occupied, cancelled, refused at the
// confirm, then accepted. The later steps rely on the earlier ones having closed their windows.
TEST_F(PreDlcTest, TheBeforeViewAsksFirstAndStartsOnlyOnAConfirmWhileTheEngineIsFree) {
  LauncherContext& context = LauncherContext::Instance();
  // Exactly 1024 * 1024 * 1024 bytes, the first size shown in G; the free space below is one byte
  // less and must still be shown in M.
  context.preDownloadSize = 1073741824;
  DiskSpaceQuery() = [](const std::string&) { return std::optional<uint64_t>(1073741823); };
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_BEFORE, 0);
  ui::Control* button = InView(PREDLC_VIEW_BEFORE, "btn_download_ctrl");
  EXPECT_EQ(ImageOf(button), kDownloadImage);
  EXPECT_EQ(TextOf(InView(PREDLC_VIEW_BEFORE, "text_info")),
            "The next version is ready to pre-download");

  // While a game download holds the engine: the occupied notice only.
  SetCurrentState(StateTypeId::DownloadFiles);
  ClickInView(PREDLC_VIEW_BEFORE, "btn_download_ctrl");
  auto* notice = Newest<ui::MsgBox>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->FindControl("content")->GetTextId(), "STRING_ERROR_DLC_OCCUPIED");
  EXPECT_EQ(CountWindows(PreDlcForm::kClassName), 0);
  LeaveTwice(notice, "btn_yes");
  Advance(400);

  // Fetching the patch list leaves it free: the form, with the sizes.
  SetCurrentState(StateTypeId::RequestPatch);
  ClickInView(PREDLC_VIEW_BEFORE, "btn_download_ctrl");
  auto* form = Live<PreDlcForm>(PreDlcForm::kClassName);
  ASSERT_NE(form, nullptr);
  // The form is modal: the main window stays disabled until it is answered, and is enabled again
  // after the cancel below.
  EXPECT_FALSE(form_->IsEnabled());
  EXPECT_EQ(TextOf(form->FindControl("text_size_value")), " 1.00G");
  // 1073741823 / 1048576 is just under 1024, and two decimals round it up to 1024.00. The unit is
  // chosen from the bytes before rounding, so the text does not turn into 1.00G.
  EXPECT_EQ(TextOf(form->FindControl("text_space_value")), "1024.00M");

  // Cancel starts nothing.
  Click(form, "btn_cancel");
  Advance(400);
  EXPECT_TRUE(form_->IsEnabled());
  EXPECT_EQ(CountWindows(PreDlcForm::kClassName), 0);
  // Drained before the count is read, since a start still waiting on the worker would leave it at
  // 0 and hide the mistake.
  DrainWorker();
  EXPECT_EQ(starts_.load(), 0);
  EXPECT_FALSE(context.preDownloadWanted.load());

  // A check that began while the form stood: the confirm is refused.
  ClickInView(PREDLC_VIEW_BEFORE, "btn_download_ctrl");
  form = Live<PreDlcForm>(PreDlcForm::kClassName);
  ASSERT_NE(form, nullptr);
  // The engine was free when the form opened, so only a second check at the confirm can catch
  // this. Return stands for the confirm button.
  SetCurrentState(StateTypeId::Prepare);
  form->KeyDown(ui::KitKey::Return, 0);
  Advance(400);
  notice = Newest<ui::MsgBox>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->FindControl("content")->GetTextId(), "STRING_ERROR_DLC_OCCUPIED");
  LeaveTwice(notice, "escape");
  Advance(400);
  DrainWorker();
  // The refused confirm must end at the notice, with nothing handed to the worker.
  EXPECT_EQ(starts_.load(), 0);

  // Free again, a confirm starts it once and disables the button.
  SetCurrentState(StateTypeId::EnterGame);
  ClickInView(PREDLC_VIEW_BEFORE, "text_info");  // the hint starts it too
  form = Live<PreDlcForm>(PreDlcForm::kClassName);
  ASSERT_NE(form, nullptr);
  LeaveTwice(form, "btn_confirm");
  Advance(400);
  DrainWorker();
  // The count covers the whole test, so 1 also proves that the occupied click, the cancel and the
  // refused confirm started nothing.
  EXPECT_EQ(starts_.load(), 1);
  EXPECT_TRUE(context.preDownloadWanted.load());
  // Disabled after the start, so another click cannot ask for a second machine before the view
  // changes.
  EXPECT_FALSE(button->IsEnabled());
  DiskSpaceQuery() = nullptr;
}

// What marks a pre-download as interrupted is the temporary map in the folder of the offered
// version. The player has confirmed that download once, so the click goes straight to the worker.
TEST_F(PreDlcTest, AnInterruptedPreDownloadContinuesWithoutTheForm) {
  LauncherContext& context = LauncherContext::Instance();
  // Version, folder and map must all be in place before the view message, since the look checked
  // right after it depends on them.
  context.preDownloadVersion.Set("10077_0_2");
  std::string folder;
  ASSERT_TRUE(PreDownloadFolderOf("10077_0_2", folder));
  std::filesystem::create_directories(folder);
  // An empty JSON object is enough here: the map's presence decides between continuing and
  // starting, not its entries.
  std::ofstream(JoinPath(folder, kTmpPreDownloadMapName)) << "{}";

  Post(LM_PREDLC_VIEW, PREDLC_VIEW_BEFORE, 0);
  EXPECT_EQ(ImageOf(InView(PREDLC_VIEW_BEFORE, "btn_download_ctrl")), kContinueImage);
  EXPECT_EQ(TextOf(InView(PREDLC_VIEW_BEFORE, "text_info")), "Continue the pre-download");
  ClickInView(PREDLC_VIEW_BEFORE, "btn_download_ctrl");
  EXPECT_EQ(CountWindows(PreDlcForm::kClassName), 0);
  DrainWorker();
  EXPECT_EQ(starts_.load(), 1);
  EXPECT_TRUE(context.preDownloadWanted.load());
}

// Two things are checked on one form: an unanswered drive query and the mirrored row. Closing the
// frame must then count as a cancel.
TEST_F(PreDlcTest, TheFormCannotBeReadOrArabicSwapsTitleAndValue) {
  // No drive answer: the space stays empty.
  DiskSpaceQuery() = [](const std::string&) { return std::optional<uint64_t>(); };
  // The language is set before the form is opened, so the rows are already swapped when it first
  // appears.
  LauncherContext::Instance().settings.Update(
      [](SettingsRecord& record) { record.languageType = kArabicLanguageType; });
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_BEFORE, 0);
  ClickInView(PREDLC_VIEW_BEFORE, "btn_download_ctrl");
  auto* form = Live<PreDlcForm>(PreDlcForm::kClassName);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextOf(form->FindControl("text_space_value")), "");
  auto* row = form->FindControlAs<ui::Box>("size_box");
  ASSERT_NE(row, nullptr);
  // In Arabic the value comes first and the title second, checked by the order of the children in
  // the row and not by their positions.
  EXPECT_EQ(row->GetItemAt(0)->GetName(), "text_size_value");
  EXPECT_EQ(row->GetItemAt(1)->GetName(), "text_size_title");
  // The frame's close answers no.
  form->CloseRequest();
  Advance(400);
  DrainWorker();
  // Read after the drain, so a close wrongly taken for a confirm would be seen as a start.
  EXPECT_EQ(starts_.load(), 0);
  DiskSpaceQuery() = nullptr;
}

// The progress report carries the total in wParam and the bytes done in lParam, the same order in
// which the game gets them.
TEST_F(PreDlcTest, ProgressBeyondItsTotalIsNotKeptAndThePercentIsTruncated) {
  // Needed before any report: the view drops progress while the pre-download machine is not at its
  // download step, as the end of the test shows.
  SetPreDownloadDownloading(true);
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  auto* view = ViewAt<TabPreDlcDownload>(PREDLC_VIEW_DOWNLOAD);
  ASSERT_NE(view, nullptr);
  ui::Control* percent = InView(PREDLC_VIEW_DOWNLOAD, "text_info");

  Post(LM_DOWNLOAD_PROGRESS, 1000, 999);
  // 999 of 1000 is 99.9 percent. Truncating gives 99, so 100 is not shown before the last byte;
  // rounding would show it too early.
  EXPECT_EQ(TextOf(percent), "99%");
  // 999 / 1024 is 0.976 and 1000 / 1024 is 0.977, so both figures read 0.98 although the download
  // is not complete. Numbers are padded to five characters, hence the space after the bracket.
  EXPECT_EQ(view->sizeText, "( 0.98KB/ 0.98KB)");
  auto* bar = dynamic_cast<ui::Progress*>(InView(PREDLC_VIEW_DOWNLOAD, "progress"));
  ASSERT_NE(bar, nullptr);
  // The bar keeps the fraction that the text drops.
  EXPECT_NEAR(bar->GetValue(), 99.9, 0.01);

  // done above total: the game goes on hearing the last sound figures.
  Post(LM_DOWNLOAD_PROGRESS, 1000, 1500);
  // 1500 of 1000 would read 150%, so the whole report is refused and not cut down to the total.
  EXPECT_EQ(TextOf(percent), "99%");
  Post(GM_QUERY_PREDLC_PROGRESS, 0, 0);
  auto progress = ToGame(GM_PREDLC_PROGRESS);
  // The progress reports above sent nothing to the game by themselves; the one message is the
  // answer to the query.
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].wParam, 1000u);
  EXPECT_EQ(progress[0].lParam, 999);

  // Turkish puts the sign first; a relabel rebuilds the text.
  LauncherContext::Instance().settings.Update(
      [](SettingsRecord& record) { record.languageType = kTurkishLanguageType; });
  // No new progress comes with the language change, so the text has to be rebuilt from the figures
  // the view kept.
  Post(LM_RELOAD_UI, 0, 0);
  EXPECT_EQ(TextOf(percent), "%99");

  // Reports while the machine does not download are not the view's.
  SetPreDownloadDownloading(false);
  Post(LM_DOWNLOAD_PROGRESS, 1000, 10);
  // done is still 999 and not 10, so the late report changed nothing in the view.
  EXPECT_EQ(view->done, 999);
}

// Pausing and resuming send the state unasked, while the speed goes out only in answer to a query;
// the message counts at the end check both.
TEST_F(PreDlcTest, PauseAndResumeTellTheGameAndTheSpeedQueryAnswersZeroWhilePaused) {
  SetPreDownloadDownloading(true);
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  ui::Control* button = InView(PREDLC_VIEW_DOWNLOAD, "btn_download_ctrl");
  ui::Control* title = InView(PREDLC_VIEW_DOWNLOAD, "text_title");
  EXPECT_EQ(ImageOf(button), kPauseImage);
  EXPECT_EQ(TextOf(title), "Pre-downloading");

  Post(LM_DOWNLOAD_SPEED, 125, 1048575);
  auto* view = ViewAt<TabPreDlcDownload>(PREDLC_VIEW_DOWNLOAD);
  ASSERT_NE(view, nullptr);
  // wParam is the seconds left and lParam the bytes per second. 1048575 / 1024 is 1023.999, which
  // rounds to 1024.00 but stays in KB, as one byte is missing to the next unit.
  EXPECT_EQ(view->speedText, "1024.00KB/S");
  // 125 seconds are 2 minutes and 5 seconds.
  EXPECT_EQ(view->timeText, "00:02:05");
  Post(LM_DOWNLOAD_SPEED, 125, 1048576);
  EXPECT_EQ(view->speedText, " 1.00M/S");
  // Asked before the pause, so that the first answer carries the latest real figures, 125 and
  // 1048576.
  Post(GM_QUERY_PREDLC_SPEED, 0, 0);

  // The engine's pause report: the paused look, state 2, no speed.
  DownloadManager::GetInstance().paused = true;
  Post(LM_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_EQ(ImageOf(button), kContinueImage);
  EXPECT_EQ(TextOf(title), "Pre-download paused");
  EXPECT_EQ(view->speedText, "0KB/S");
  EXPECT_TRUE(LauncherContext::Instance().preDownloadPaused.load());
  // The same query as before the pause; its answer must now be 0 seconds and 0 bytes, not the last
  // figures.
  Post(GM_QUERY_PREDLC_SPEED, 0, 0);

  DownloadManager::GetInstance().paused = false;
  Post(LM_DOWNLOAD_PAUSED, 0, 0);
  EXPECT_EQ(ImageOf(button), kPauseImage);
  EXPECT_EQ(TextOf(title), "Pre-downloading");
  // The pause must not lose the step. With 0 the title would go back to the checking text after
  // the resume.
  EXPECT_EQ(view->step, 1);
  EXPECT_FALSE(LauncherContext::Instance().preDownloadPaused.load());

  const auto states = ToGame(GM_PREDLC_STATE);
  // Just the pause and the resume. A third message would mean that the view message or a speed
  // report also told the game a state.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].lParam, PREDLC_STATE_PAUSED);
  EXPECT_EQ(states[1].lParam, PREDLC_STATE_DOWNLOADING);
  const auto speeds = ToGame(GM_PREDLC_SPEED);
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_EQ(speeds[0].wParam, 125u);
  EXPECT_EQ(speeds[0].lParam, 1048576);
  EXPECT_EQ(speeds[1].wParam, 0u);
  EXPECT_EQ(speeds[1].lParam, 0);
}

// Code 0 is the checking step, whose title gains a dot with each tick and starts over after three.
TEST_F(PreDlcTest, TheDotsMoveOnlyWhileTheDownloadGoesOn) {
  SetPreDownloadDownloading(true);
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 0);
  ui::Control* title = InView(PREDLC_VIEW_DOWNLOAD, "text_title");
  for (const char* expected : {"Checking game files.", "Checking game files..",
                               "Checking game files...", "Checking game files"}) {
    // Four ticks make one full round: one, two, three dots, then none. The round ends on the bare
    // title, so a dot that piles up would be noticed.
    Post(LM_UI_TICK, 0, 0);
    EXPECT_EQ(TextOf(title), expected);
  }
  DownloadManager::GetInstance().paused = true;
  Post(LM_DOWNLOAD_PAUSED, 0, 1);
  // A tick after the pause must leave the title alone; adding a dot or writing the checking text
  // again would hide that the download is paused.
  Post(LM_UI_TICK, 0, 0);
  EXPECT_EQ(TextOf(title), "Pre-download paused");
}

// Covers the button when no pre-download machine is published: it asks for a new start, or shows
// the notice when the update machine is busy.
TEST_F(PreDlcTest, ThePauseButtonTogglesTheTransfersOrStartsAStoppedMachineAgain) {
  LauncherContext& context = LauncherContext::Instance();
  // A starting check stopped the machine: the button starts it again,
  // unpaused.
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  Post(LM_PREDLC_VIEW, static_cast<uintptr_t>(-1), ui::PREDLC_REFRESH_RESET);
  // Set by hand to show that a restart clears it; left on, the new machine would begin paused
  // right after the player asked it to go on.
  context.preDownloadPaused = true;
  ui::Control* button = InView(PREDLC_VIEW_DOWNLOAD, "btn_download_ctrl");
  EXPECT_EQ(ImageOf(button), kContinueImage);
  ClickInView(PREDLC_VIEW_DOWNLOAD, "btn_download_ctrl");
  DrainWorker();
  EXPECT_EQ(starts_.load(), 1);
  EXPECT_TRUE(context.preDownloadWanted.load());
  EXPECT_FALSE(context.preDownloadPaused.load());
  // As in the before view, the button is locked once a start has been asked for. The view message
  // below unlocks it, which the next click depends on.
  EXPECT_FALSE(button->IsEnabled());

  // While the update machine checks, the occupied notice instead.
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 0);
  SetCurrentState(StateTypeId::Prepare);
  ClickInView(PREDLC_VIEW_DOWNLOAD, "btn_download_ctrl");
  auto* notice = Newest<ui::MsgBox>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->FindControl("content")->GetTextId(), "STRING_ERROR_DLC_OCCUPIED");
  // A refused click must leave the button usable, so the player can try again when the check is
  // over.
  EXPECT_TRUE(button->IsEnabled());
  DrainWorker();
  // Still the one start from the first half; the occupied click added none.
  EXPECT_EQ(starts_.load(), 1);
}

// The popup belongs to the hint box: entering opens it, moving among the box's children keeps it,
// leaving closes it. A change of view sends no leave, so the tick has to catch that case.
TEST_F(PreDlcTest, ThePopupOpensOnceAboveTheAreaAndClosesOnLeaveOrAnotherView) {
  SetPreDownloadDownloading(true);
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  // The LL suffix matters: 2 * 1073741824 is 2147483648, one more than a 32-bit int can hold. Sent
  // before the popup exists, so the popup must take over the view's texts when it opens.
  Post(LM_DOWNLOAD_PROGRESS, 2 * 1073741824LL, 1073741824LL);
  auto* view = ViewAt<TabPreDlcDownload>(PREDLC_VIEW_DOWNLOAD);
  ASSERT_NE(view, nullptr);

  HoverInView(PREDLC_VIEW_DOWNLOAD, "box_hint");
  ASSERT_EQ(CountWindows(PreDlcPopupForm::kClassName), 1);
  auto* popup = Live<PreDlcPopupForm>(PreDlcPopupForm::kClassName);
  EXPECT_EQ(popup, view->popup());
  EXPECT_EQ(popup->GetKind(), ui::WindowKind::Popup);
  // Unlike the confirmation form, the popup is not modal and leaves the main window usable.
  EXPECT_TRUE(form_->IsEnabled());
  EXPECT_EQ(TextOf(popup->FindControl("text_dlc_size")), "( 1.00G/ 2.00G)");
  // Against the main window's right edge, above the area, 5 pixels off.
  const ui::Rect main = form_->GetBounds();
  const ui::Rect bounds = popup->GetBounds();
  EXPECT_EQ(bounds.right, main.right - PreDlcPopupForm::kGap);
  // The area's position is relative to the main window while the popup's bounds are on the screen,
  // so the window's top is added.
  EXPECT_EQ(bounds.bottom, main.top + tabs_->GetPos().top - PreDlcPopupForm::kGap);

  // Onto a label of the hint and back into it: still the one popup.
  HoverInView(PREDLC_VIEW_DOWNLOAD, "text_info");
  HoverInView(PREDLC_VIEW_DOWNLOAD, "progress");
  // A second window here would mean that moving onto a child was taken for leaving and entering
  // again.
  EXPECT_EQ(CountWindows(PreDlcPopupForm::kClassName), 1);
  Post(LM_DOWNLOAD_SPEED, 3661, 2048);
  // 3661 seconds are one hour, one minute and one second. The report arrives while the popup is
  // open, so its labels must follow and not just the view's own texts.
  EXPECT_EQ(TextOf(popup->FindControl("text_dlc_time")), "01:01:01");
  EXPECT_EQ(TextOf(popup->FindControl("text_dlc_speed")), " 2.00KB/S");

  // Off the hint: closed.
  HoverInView(PREDLC_VIEW_DOWNLOAD, "btn_download_ctrl");
  // Counted without waiting, as a closing window no longer counts. The view must let go of its
  // pointer at the same moment, which the next line checks.
  EXPECT_EQ(CountWindows(PreDlcPopupForm::kClassName), 0);
  EXPECT_EQ(view->popup(), nullptr);

  // Open again, then another view: the next tick closes it.
  HoverInView(PREDLC_VIEW_DOWNLOAD, "box_hint");
  ASSERT_EQ(CountWindows(PreDlcPopupForm::kClassName), 1);
  // The pointer has not moved, so the hint box gets no leave event and the popup outlives the
  // change of view until the tick.
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_FINISH, 0);
  Post(LM_UI_TICK, 0, 0);
  EXPECT_EQ(CountWindows(PreDlcPopupForm::kClassName), 0);
  Advance(400);
}

// The view holds a pointer to a window whose lifetime is the kit's, so it has to learn of the
// popup's end before it writes to the labels again.
TEST_F(PreDlcTest, APopupTheKitHasDestroyedIsNotTouchedAndANewOneOpens) {
  SetPreDownloadDownloading(true);
  Post(LM_PREDLC_VIEW, PREDLC_VIEW_DOWNLOAD, 1);
  auto* view = ViewAt<TabPreDlcDownload>(PREDLC_VIEW_DOWNLOAD);
  ASSERT_NE(view, nullptr);
  HoverInView(PREDLC_VIEW_DOWNLOAD, "box_hint");
  auto* popup = Live<PreDlcPopupForm>(PreDlcPopupForm::kClassName);
  ASSERT_NE(popup, nullptr);

  // Gone without the view's doing (closed from outside, destroyed later).
  popup->Close(0);
  // Time for the kit to destroy the closed window, so that the reports below meet a popup that is
  // really gone and not one still closing.
  Advance(400);
  EXPECT_EQ(CountWindows(PreDlcPopupForm::kClassName), 0);
  EXPECT_EQ(view->popup(), nullptr);
  // Reports after that reach no freed window.
  Post(LM_DOWNLOAD_SPEED, 10, 1024);
  Post(LM_DOWNLOAD_PROGRESS, 100, 50);
  DownloadManager::GetInstance().paused = true;
  Post(LM_DOWNLOAD_PAUSED, 0, 1);

  // The pointer comes back: a fresh popup, with the reset texts.
  HoverInView(PREDLC_VIEW_DOWNLOAD, "btn_download_ctrl");
  HoverInView(PREDLC_VIEW_DOWNLOAD, "box_hint");
  auto* fresh = Live<PreDlcPopupForm>(PreDlcPopupForm::kClassName);
  ASSERT_NE(fresh, nullptr);
  // The last speed reported was 1024, but the pause after it set the speed text to zero, and that
  // is what the new popup takes over.
  EXPECT_EQ(TextOf(fresh->FindControl("text_dlc_speed")), "0KB/S");
  // 50 / 1024 is 0.049 and 100 / 1024 is 0.098, shown as 0.05 and 0.10. The progress sent while no
  // popup was open was therefore kept by the view.
  EXPECT_EQ(TextOf(fresh->FindControl("text_dlc_size")), "( 0.05KB/ 0.10KB)");

  // The main window's close takes it down with the views.
  form_->Close(0);
  EXPECT_EQ(CountWindows(PreDlcPopupForm::kClassName), 0);
  Advance(400);
}

// PlaceNear works on plain numbers, so no form is needed: the main window's bounds, the popup's
// size, the area inside the window and the gap.
TEST(PreDlcPopupPlacement, ThePopupNeverLeavesTheScreensOrigin) {
  const ui::Size popup{318, 212};
  // The x is 1440 - 318 - 5 = 1117 and the y is 50 + 480 - 5 - 212 = 313, so the popup's right and
  // bottom edges lie 5 pixels off the window's edge and the area's top.
  EXPECT_EQ(PreDlcPopupForm::PlaceNear({100, 50, 1440, 800}, popup, {40, 480, 700, 550}, 5),
            (ui::Point{1440 - 318 - 5, 50 + 480 - 5 - 212}));
  // Unlimited, the corner would be 200 - 318 - 5 = -123 and -300 + 100 - 5 - 212 = -417. Both are
  // raised to 0, which keeps the popup's top left corner on the screen at the price of the usual
  // gap.
  EXPECT_EQ(PreDlcPopupForm::PlaceNear({-500, -300, 200, 100}, popup, {0, 100, 10, 110}, 5),
            (ui::Point{0, 0}));
}

}  // namespace
}  // namespace formstest
