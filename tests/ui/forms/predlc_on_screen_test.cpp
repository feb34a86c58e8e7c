// The pre-download on the test display: the real launcher with the game
// installed and the next version offered by the demo service, the fake
// game asking for the state, progress and speed.
#include "ui/forms/predlc_on_screen.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/files/volume_info.h"
#include "core/text/size_text.h"
#include "update/pre_download_state.h"

namespace formstest {
namespace {

constexpr char kForm[] = "PreDlcForm";
constexpr char kPopup[] = "PreDlcPopupForm";
// STRING_PREDLC_PAUSE in the channel's language.
constexpr char kPausedTitle[] = "預先下載已暫停";

// Two size texts of the same unit within 5 percent of each other.
bool SameSize(const std::string& a, const std::string& b) {
  float x = 0;
  float y = 0;
  char unitA[4] = {};
  char unitB[4] = {};
  if (std::sscanf(a.c_str(), "%f%3s", &x, unitA) != 2 ||
      std::sscanf(b.c_str(), "%f%3s", &y, unitB) != 2) {
    return false;
  }
  return std::string(unitA) == unitB && x >= y * 0.95f && x <= y * 1.05f;
}

int PercentOf(const std::string& text) {
  int percent = -1;
  return std::sscanf(text.c_str(), "%d%%", &percent) == 1 ? percent : -1;
}

TEST(PreDlcOnScreen, TheOfferIsConfirmedPausedWatchedAndFinishedWithTheGameTold) {
  REQUIRE_XVFB();
  PreDlcOnScreen run("predlc_offer", 64);
  // The installed game and a next version: the before view, state 1.
  ASSERT_TRUE(run.StartWithTheOffer()) << run.demo().error() << run.demo().Log();
  const auto state = run.AskAndHear(GM_QUERY_PREDLC_STATE, GM_PREDLC_STATE);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->second, std::to_string(PREDLC_STATE_AVAILABLE));
  TakeScreenshot("predlc_before");

  // The form: the offer's size and the drive's room; cancel starts nothing.
  ASSERT_TRUE(run.ClickShown("btn_download_ctrl"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.HasWindow(kForm); }, 10s));
  const auto size = run.screen().probe().FindControl(kForm, "text_size_value");
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ((*size)["text"].asString(), FormatSizeText(static_cast<uint64_t>(run.OfferedBytes())));
  uint64_t totalSpace = 0;
  uint64_t freeSpace = 0;
  ASSERT_TRUE(GetDiskSpace(run.screen().folder().string(), totalSpace, freeSpace));
  const auto space = run.screen().probe().FindControl(kForm, "text_space_value");
  ASSERT_TRUE(space.has_value());
  // The drive is shared: the figure may move in its last digit.
  EXPECT_TRUE(SameSize((*space)["text"].asString(), FormatSizeText(freeSpace)))
      << (*space)["text"].asString() << " " << FormatSizeText(freeSpace);
  EXPECT_FALSE((*run.screen().MainWindowEntry())["enabled"].asBool());
  TakeScreenshot("predlc_form");
  ASSERT_TRUE(run.screen().probe().Click(kForm, "btn_cancel"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !run.HasWindow(kForm); }, 10s));
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(run.View(), PREDLC_VIEW_BEFORE);
  EXPECT_EQ(run.NextFileRequests(), 0u);

  // Confirmed: the download view, the game hears 3, the percent rises.
  ASSERT_TRUE(run.ClickShown("btn_download_ctrl"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.HasWindow(kForm); }, 10s));
  ASSERT_TRUE(run.screen().probe().Click(kForm, "btn_confirm"));
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_DOWNLOAD, 20s));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_DOWNLOADING));
  int percent = -1;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        percent = PercentOf(run.ShownText("text_info"));
        return percent > 0 && percent < 100;
      },
      60s))
      << percent;

  // The pointer on the hint: the popup at the window's right edge, above
  // the area; off the hint it closes.
  ASSERT_TRUE(run.PointAt("box_hint"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.HasWindow(kPopup); }, 10s));
  {
    const auto popup = WindowEntry(run.screen().probe(), kPopup);
    const auto main = run.screen().MainWindowEntry();
    const auto tabs = run.screen().probe().FindControl("Launcher", "tab_predlc");
    ASSERT_TRUE(popup && main && tabs);
    EXPECT_EQ((*popup)["bounds"][2].asInt(), (*main)["bounds"][2].asInt() - 5);
    EXPECT_EQ((*popup)["bounds"][3].asInt(),
              (*main)["bounds"][1].asInt() + (*tabs)["pos"][1].asInt() - 5);
    EXPECT_TRUE((*main)["enabled"].asBool());
    const auto sizeText = run.screen().probe().FindControl(kPopup, "text_dlc_size");
    ASSERT_TRUE(sizeText.has_value());
    EXPECT_EQ((*sizeText)["text"].asString().back(), ')');
    TakeScreenshot("predlc_popup");
  }
  ASSERT_TRUE(run.PointAway());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !run.HasWindow(kPopup); }, 10s));

  // Pause: the game hears 2 and no speed; continue: 3 again.
  const size_t heardBefore = run.Heard(GM_PREDLC_STATE).size();
  ASSERT_TRUE(run.ClickUntil("btn_download_ctrl",
                             [&] { return run.ShownText("text_title") == kPausedTitle; }));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_PAUSED, heardBefore));
  const auto paused = run.AskAndHear(GM_QUERY_PREDLC_SPEED, GM_PREDLC_SPEED);
  ASSERT_TRUE(paused.has_value());
  EXPECT_EQ(*paused, std::make_pair(std::string("0"), std::string("0")));
  EXPECT_EQ(run.ShownText("text_title"), kPausedTitle);
  TakeScreenshot("predlc_paused");
  const size_t heardPaused = run.Heard(GM_PREDLC_STATE).size();
  ASSERT_TRUE(run.ClickUntil("btn_download_ctrl",
                             [&] { return run.ShownText("text_title") != kPausedTitle; }));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_DOWNLOADING, heardPaused));

  // Finished: the finish view, state 4, the map and every file by its md5.
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_FINISH, 90s));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_FINISHED, heardPaused));
  const auto finished = run.AskAndHear(GM_QUERY_PREDLC_STATE, GM_PREDLC_STATE);
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(finished->second, std::to_string(PREDLC_STATE_FINISHED));
  TakeScreenshot("predlc_finish");
  EXPECT_EQ(run.CheckFinishedFiles(), run.ChangedFiles().size());

  run.screen().launcher().Signal(SIGTERM);
  EXPECT_EQ(run.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

TEST(PreDlcOnScreen, AGameCheckHoldsThePreDownloadBackAndTheButtonStartsItAfterwards) {
  REQUIRE_XVFB();
  PreDlcOnScreen run("predlc_busy", 48);
  ASSERT_TRUE(run.StartWithTheOffer()) << run.demo().error() << run.demo().Log();
  ASSERT_TRUE(run.ConfirmOffer());
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_DOWNLOAD, 20s));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_DOWNLOADING));
  // Paused by the player first, so nothing but the button starts it again.
  size_t heard = run.Heard(GM_PREDLC_STATE).size();
  ASSERT_TRUE(run.ClickUntil("btn_download_ctrl",
                             [&] { return run.ShownText("text_title") == kPausedTitle; }));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_PAUSED, heard));

  // A game check that waits on a silent service: the paused look stays,
  // the button only says the update machine is busy. (The worker waits on
  // the service too, so what the game hears comes once it answers.)
  run.demo().Stop(true);
  run.screen().table().SendMessage(run.window(), LM_SHOW_WINDOW, 1, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.AssetView() == 3; }, 20s));
  EXPECT_EQ(run.View(), PREDLC_VIEW_DOWNLOAD);
  EXPECT_EQ(run.ShownText("text_title"), kPausedTitle);
  ASSERT_TRUE(run.ClickShown("btn_download_ctrl"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.HasWindow("MsgBox"); }, 10s));
  const auto notice = run.screen().probe().FindControl("MsgBox", "content");
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ((*notice)["textId"].asString(), "STRING_ERROR_DLC_OCCUPIED");
  TakeScreenshot("predlc_occupied");
  ASSERT_TRUE(run.screen().probe().Click("MsgBox", "btn_yes"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !run.HasWindow("MsgBox"); }, 10s));

  // The check ends and the game is told the pre-download waits; the
  // button starts it again, and it finishes.
  run.demo().Stop(false);
  size_t settled = 0;
  ASSERT_TRUE(run.demo().WaitUntilSettled(settled));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.AssetView() != 3; }, 30s));
  const auto held = run.AskAndHear(GM_QUERY_PREDLC_STATE, GM_PREDLC_STATE);
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->second, std::to_string(PREDLC_STATE_PAUSED));
  EXPECT_EQ(run.View(), PREDLC_VIEW_DOWNLOAD);
  heard = run.Heard(GM_PREDLC_STATE).size();
  ASSERT_TRUE(run.ClickUntil("btn_download_ctrl",
                             [&] { return run.ShownText("text_title") != kPausedTitle; }));
  ASSERT_TRUE(run.WaitForHeardState(PREDLC_STATE_DOWNLOADING, heard));
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_FINISH, 120s));
  EXPECT_EQ(run.CheckFinishedFiles(), run.ChangedFiles().size());

  run.screen().launcher().Signal(SIGTERM);
  EXPECT_EQ(run.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

TEST(PreDlcOnScreen, AfterAKillTheOfferContinuesWithoutTheFormAndTheUpdateTakesItsFilesOver) {
  REQUIRE_XVFB();
  PreDlcOnScreen run("predlc_kill", 48);
  ASSERT_TRUE(run.StartWithTheOffer()) << run.demo().error() << run.demo().Log();
  ASSERT_TRUE(run.ConfirmOffer());
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_DOWNLOAD, 20s));
  // Killed once some of it is in the folder.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        std::error_code error;
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(run.PreDownloadFolder(), error)) {
          files += entry.path().extension() != ".cfg" &&
                   entry.path().filename() != "tmp_predownload_version_map.txt";
        }
        return files > 0;
      },
      60s));
  run.screen().launcher().Signal(SIGKILL);
  run.screen().launcher().WaitForExit(10s);
  ASSERT_EQ(run.screen().launcher().signalled(), SIGKILL);
  ASSERT_FALSE(fs::exists(run.PreDownloadFolder() / "predownload_version_map.txt"));

  // The next start offers to continue; the click continues at once.
  const WindowHandle again = run.screen().Start();
  ASSERT_NE(again, kNoWindow);
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_BEFORE)) << run.demo().Log();
  const auto info = run.Shown("text_info");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ((*info)["textId"].asString(), "STRING_PREDLC_CONTINUE");
  TakeScreenshot("predlc_continue");
  ASSERT_TRUE(run.ClickShown("btn_download_ctrl"));
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_DOWNLOAD, 20s));
  EXPECT_FALSE(run.HasWindow("PreDlcForm"));
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_FINISH, 120s));
  EXPECT_EQ(run.CheckFinishedFiles(), run.ChangedFiles().size());

  // The next version is released: the update fetches none of what was
  // pre-downloaded.
  ASSERT_TRUE(run.demo().Serve(PreDlcOnScreen::kNext));
  run.screen().table().SendMessage(again, LM_SHOW_WINDOW, 1, 0);
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return Md5Of(run.game() / "version_map.txt") ==
               Md5Of(run.Served(PreDlcOnScreen::kNext) / "version_map.txt");
      },
      120s))
      << run.demo().Log("content");
  for (const std::string& name : run.ChangedFiles()) {
    EXPECT_EQ(run.Fetches("/cdn/" + name), 0u) << name;
    EXPECT_EQ(run.Fetches("/cdn/patchs/" + std::string(PreDlcOnScreen::kInstalled) + "/" + name +
                          ".patch"),
              0u)
        << name << "\n"
        << run.demo().Log("content");
    EXPECT_EQ(
        Md5Of(run.game() / name),
        ReadJson(run.Served(PreDlcOnScreen::kNext) / "version_map.txt")[name]["md5"].asString())
        << name;
  }

  run.screen().launcher().Signal(SIGTERM);
  EXPECT_EQ(run.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

TEST(PreDlcOnScreen, AFailedPreDownloadIsOfferedAgainAfterItsErrorAndFinishesInTheSameRun) {
  REQUIRE_XVFB();
  PreDlcOnScreen run("predlc_failed", 0);
  ASSERT_GT(run.demo().port(), 0) << run.demo().error();
  // One of the next version's whole files is missing on the service.
  const std::vector<std::string> changed = run.ChangedFiles();
  const Json::Value patches = ReadJson(run.Served(PreDlcOnScreen::kNext) / "patchs" /
                                       PreDlcOnScreen::kInstalled / "patch_list.txt");
  std::string whole;
  for (const std::string& name : changed) {
    if (!patches.isMember(name)) whole = name;
  }
  ASSERT_FALSE(whole.empty());
  const fs::path missing = run.Served(PreDlcOnScreen::kNext) / whole;
  const fs::path aside = missing.string() + ".aside";
  fs::rename(missing, aside);
  ASSERT_TRUE(run.StartWithTheOffer()) << run.demo().Log();
  ASSERT_TRUE(run.ConfirmOffer());

  // The error's box; its answer brings the offer back, to continue.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return run.HasWindow("MsgBox"); }, 60s));
  EXPECT_EQ(run.View(), PREDLC_VIEW_NONE);
  TakeScreenshot("predlc_failed");
  fs::rename(aside, missing);
  ASSERT_TRUE(run.screen().probe().Click("MsgBox", "btn_yes"));
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_BEFORE, 30s));
  const auto info = run.Shown("text_info");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ((*info)["textId"].asString(), "STRING_PREDLC_CONTINUE");
  ASSERT_TRUE(run.ClickShown("btn_download_ctrl"));
  ASSERT_TRUE(run.WaitForView(PREDLC_VIEW_FINISH, 60s));
  EXPECT_EQ(run.CheckFinishedFiles(), changed.size());

  run.screen().launcher().Signal(SIGTERM);
  EXPECT_EQ(run.screen().launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
