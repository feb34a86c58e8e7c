// The game road in the real launcher on the test display, against the
// demo's content service: the setup view of an empty launcher folder, the
// install folder form with the folder chooser, the install with its check
// and download views, pause and resume, the start of the fake game and a
// second start refused while it runs.
#include "ui/forms/game_road_on_screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include "core/context/window_messages.h"
#include "e2e/fake_game_record.h"
#include "ui/forms/demo_service.h"

namespace formstest {
namespace {

using e2etest::EventsOf;
using e2etest::ReadEvents;
using e2etest::WaitForEvent;

// The kit class name under which the probe lists the install folder form; HasKitWindow, ControlsOf
// and the probe's clicks match it exactly. The tests see the launcher only from outside, so each
// step is a click or message followed by a WaitUntil that polls for its effect.
constexpr char kForm[] = "SetupPathForm";

TEST(GameRoadOnScreen, InstallIntoAChosenFolderPauseResumeAndStartTheGame) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("game_road_install");
  // Slow enough to watch the download and pause it.
  DemoService demo(screen.folder().parent_path() / "server", {.dataMiB = 24, .rateKiB = 1024});
  ASSERT_GT(demo.port(), 0) << demo.error();
  demo.WriteSettings(screen.folder());
  // The fake game writes its events here. The path has to be added before Start, because the
  // launcher's environment is put together at the moment it is launched.
  const fs::path record = screen.folder().parent_path() / "game_events.txt";
  screen.AddEnvironment("FAKE_GAME_RECORD=" + record.string());
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  // Filled with the number of gate requests once the launcher's startup traffic has ended. It is
  // the baseline for the later check that Escape sent no further one.
  size_t settled = 0;
  ASSERT_TRUE(demo.WaitUntilSettled(settled)) << demo.Log();
  ui::ProbeClient& probe = screen.probe();

  // 1. Nothing installed: the setup view with the default folder.
  const std::string defaultPath = (screen.folder() / "Emberfall Game").string();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        // One snapshot is taken per poll, so caption, enabled state and view belong to the same
        // reply. The caption is the control's text id, not its shown text, and so does not depend
        // on the language.
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_GET_GAME" && look.enabled && look.view == 1;
      },
      20s));
  EXPECT_EQ(LookOf(probe).Text("text_set_path"), defaultPath);
  TakeScreenshot("game_road_1_setup_view");

  // 2. The change button opens the form over the disabled main window; a
  // picked folder is the game folder at once; Escape starts nothing.
  ASSERT_TRUE(probe.Click("Launcher", "btn_set_path"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(probe, kForm); }, 10s));
  EXPECT_FALSE((*screen.MainWindowEntry())["enabled"].asBool());
  EXPECT_EQ(ControlsOf(probe, kForm)["text_set_path"]["text"].asString(), defaultPath);
  const fs::path games = screen.folder().parent_path() / "games";
  fs::create_directories(games);
  // The chooser is answered with the parent folder "games", and the form adds the game's own
  // folder name to it. The expected path is therefore games/Emberfall Game, not the folder picked.
  const std::string chosen = (games / "Emberfall Game").string();
  ASSERT_TRUE(probe.Click(kForm, "btn_change"));
  ASSERT_TRUE(AnswerFolderChooser(probe, games.string()));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return ControlsOf(probe, kForm)["text_set_path"]["text"].asString() == chosen; }, 10s));
  EXPECT_NE(ReadAll(screen.folder() / "save/EnvConfig.json").find(chosen), std::string::npos)
      << "saved at once";
  TakeScreenshot("game_road_2_install_form");
  ASSERT_TRUE(probe.Press(kForm, "", "Escape"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return !HasKitWindow(probe, kForm) && (*screen.MainWindowEntry())["enabled"].asBool();
      },
      10s));
  // That nothing happens cannot be waited for, so a fixed pause gives a wrongly started install
  // time to reach the gate before the requests are counted.
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(demo.GateRequests(), settled) << "Escape starts nothing";
  EXPECT_EQ(LookOf(probe).caption, "STRING_GET_GAME");
  EXPECT_EQ(LookOf(probe).Text("text_set_path"), chosen);
  // Choosing a folder only stores its path; the folder itself must not exist before an install is
  // confirmed.
  EXPECT_FALSE(fs::exists(chosen));

  // 3. Install: held at the gate, the check view shows; then the download
  // view with its changing texts.
  ASSERT_TRUE(probe.Click("Launcher", "btn_set_path"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(probe, kForm); }, 10s));
  // The service is held before the click. With a gate that answers at once, the check view could
  // come and go between two polls.
  demo.Stop(true);
  ASSERT_TRUE(probe.Click(kForm, "btn_ok"));
  // The result is kept instead of asserted here, because a failed ASSERT leaves the test at once
  // and the service has to be released first.
  const bool checkShown = testsupport::WaitUntil([&] { return LookOf(probe).view == 3; }, 20s);
  if (checkShown) TakeScreenshot("game_road_3_check_view");
  demo.Stop(false);
  ASSERT_TRUE(checkShown);
  EXPECT_FALSE(LookOf(probe).enabled);
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        // The view can change before the first figures arrive, so the wait also asks for a percent
        // sign in the info text and for a speed that is not empty.
        const MainLook look = LookOf(probe);
        return look.view == 2 && look.Text("text_download_info").find('%') != std::string::npos &&
               !look.Text("text_download_speed").empty();
      },
      30s));
  const MainLook first = LookOf(probe);
  // Both sets live outside the polling lambda and gather the distinct texts over all polls. A
  // frozen display would leave one entry in each and run into the timeout; three infos and two
  // times prove that both texts move.
  std::set<std::string> infos;
  std::set<std::string> times;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        infos.insert(look.Text("text_download_info"));
        times.insert(look.Text("text_download_time"));
        return infos.size() >= 3 && times.size() >= 2;
      },
      30s))
      << first.Text("text_download_info");
  TakeScreenshot("game_road_3_download_view");

  // 4. Pause: the button waits for the engine, then the paused caption;
  // resume brings the caption back.
  ASSERT_TRUE(probe.Click("Launcher", "btn_download_ctrl"));
  MainLook clicked = LookOf(probe);
  // The snapshot may fall on either side of the engine's answer: the button is still disabled
  // while it waits, or the paused caption is already there. An enabled button without that caption
  // would mean that the click did nothing.
  EXPECT_TRUE(!clicked.Enabled("btn_download_ctrl") || clicked.caption == "STRING_DLC_PAUSED");
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_DLC_PAUSED" && look.Enabled("btn_download_ctrl");
      },
      20s));
  TakeScreenshot("game_road_4_paused");
  // The same button resumes, which is why the wait above also asked for it to be enabled again.
  ASSERT_TRUE(probe.Click("Launcher", "btn_download_ctrl"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        // The start caption returns while the work is still going on, so here the view must not be
        // 0 yet. Caption alone does not mean ready; the next wait adds the enabled button and view
        // 0.
        return look.caption == "STRING_START_GAME" && look.view != 0;
      },
      20s))
      << LookOf(probe).caption;

  // The apply, then the game is ready, every file as served.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_START_GAME" && look.enabled && look.view == 0;
      },
      120s));
  // An empty string means that each file in the served map has its md5 in the game folder and that
  // the map itself was copied unchanged. On failure the message lists the differing names.
  EXPECT_EQ(DifferencesFromServedMap(chosen, demo.VersionFolder(kDemoVersions[0])), "");
  // This test does not use KeepTheGameFromStarting, so the empty record shows that a first install
  // by itself leaves the start to the player.
  EXPECT_TRUE(ReadEvents(record.string()).empty()) << "the install does not start the game";
  TakeScreenshot("game_road_3_ready");

  // 5. Start with a real pointer click: the fake game gets its arguments
  // in its folder and the window hides.
  const auto entry = screen.MainWindowEntry();
  ASSERT_TRUE(entry.has_value());
  // The position is left, top, right, bottom inside the window, while the pointer needs display
  // coordinates. The centre is the window's corner plus half the sum of the two edges: a button
  // from 1000 to 1200 in a window at x 290 is clicked at 290 + 1100 = 1390.
  const Json::Value pos = LookOf(probe).Control("btn_game")["pos"];
  ASSERT_TRUE(
      gtktest::ClickAt((*entry)["bounds"][0].asInt() + (pos[0].asInt() + pos[2].asInt()) / 2,
                       (*entry)["bounds"][1].asInt() + (pos[1].asInt() + pos[3].asInt()) / 2));
  ASSERT_TRUE(WaitForEvent(record.string(), {"ready"}, 60s));
  const auto events = ReadEvents(record.string());
  // The game is handed the md5 of the installed version map, so the expected value is computed
  // from the file in the game folder.
  std::string mapMd5;
  int64_t size = 0;
  ASSERT_TRUE(FileMd5Hex(chosen + "/version_map.txt", mapMd5, size));
  std::vector<std::string> args;
  // Each argument is an event of its own with its text in the third field; collected in order they
  // give the whole command line, program path first.
  for (const auto& argv : EventsOf(events, "argv")) args.push_back(argv[2]);
  EXPECT_EQ(args, (std::vector<std::string>{chosen + "/QUIL.exe", mapMd5, "win", "0|1"}));
  ASSERT_EQ(EventsOf(events, "cwd").size(), 1u);
  // A process sees its working folder with symbolic links resolved, so the chosen path is made
  // canonical before the two are compared.
  EXPECT_EQ(fs::path(EventsOf(events, "cwd")[0][1]), fs::canonical(chosen));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 20s));

  // A click while it runs is refused with a notice.
  screen.table().SendMessage(window, LM_SHOW_WINDOW, 0, 0);
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return screen.table().IsVisible(window) && look.enabled;
      },
      20s));
  ASSERT_TRUE(probe.Click("Launcher", "btn_game"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(probe, "MsgBox"); }, 10s));
  EXPECT_EQ(ControlsOf(probe, "MsgBox")["content"]["textId"].asString(),
            "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
  TakeScreenshot("game_road_5_second_start");

  // The second field of a start event is the process id. The fake game would otherwise go on
  // running after the test.
  for (const auto& start : EventsOf(events, "start")) kill(std::stoi(start[1]), SIGKILL);
  screen.table().SendMessage(window, LM_EXIT, 0, 0);
  // Comparing with an optional holding 0 demands a real exit with code 0; an empty result or
  // another code fails. The notice was never answered, so the exit has to work with it still open.
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

// A launcher killed in the middle of the download finds the interrupted
// install at its next start and continues it by itself.
TEST(GameRoadOnScreen, AKilledDownloadContinuesByItselfAtTheNextStart) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("game_road_killed");
  // Half the rate of the install test for the same amount of data, which leaves the download well
  // short of its end when the kill comes.
  DemoService demo(screen.folder().parent_path() / "server", {.dataMiB = 24, .rateKiB = 512});
  ASSERT_GT(demo.port(), 0) << demo.error();
  // Without this setting the continued install would start the game at its end, and the test could
  // not rely on finding the ready view.
  demo.WriteSettings(screen.folder(), KeepTheGameFromStarting());
  const fs::path game = screen.folder().parent_path() / "game";
  WriteEnvConfig(screen.folder(), game, true);
  WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  ui::ProbeClient& probe = screen.probe();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_GET_GAME" && look.enabled;
      },
      60s));
  ASSERT_TRUE(probe.Click("Launcher", "btn_game"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        // Waiting for progress above 10 makes sure that the kill hits a download that is under
        // way, not one that has only just been set up.
        return look.view == 2 && look.Control("progress")["value"].asDouble() > 10;
      },
      60s));
  // SIGKILL cannot be caught, so the launcher gets no chance to save or tidy up. Whatever the next
  // start finds is what was already on disk.
  screen.launcher().Signal(SIGKILL);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !screen.launcher().Running(); }, 10s));
  // The temporary map is what the interrupted install leaves in the game folder. The rest of the
  // test depends on that state, so its absence ends the test here.
  ASSERT_TRUE(fs::exists(game / "tmp_version_map.txt"));
  // The event must not be in the log yet; otherwise the check after the second start could be met
  // by the first run.
  EXPECT_FALSE(HasLauncherDetail(demo.Log("telemetry"), "16"));

  // No click: the interrupted install's caption continues it.
  window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return LookOf(probe).view == 2; }, 60s));
  TakeScreenshot("game_road_6_continued");
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_START_GAME" && look.enabled && look.view == 0;
      },
      120s))
      << LookOf(probe).caption;
  EXPECT_EQ(DifferencesFromServedMap(game, demo.VersionFolder(kDemoVersions[0])), "");
  // A finished install removes its temporary map, so a later start does not take it for an
  // interrupted one.
  EXPECT_FALSE(fs::exists(game / "tmp_version_map.txt"));
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return HasLauncherDetail(demo.Log("telemetry"), "16"); }, 20s))
      << "the continue's own event";
  screen.table().SendMessage(window, LM_EXIT, 0, 0);
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

// A newer version served: with the automatic update off the caption waits
// for the player's click; with it on the update starts by itself. Both
// patch the installed game.
TEST(GameRoadOnScreen, ANewVersionUpdatesByItselfOnlyWithAutoUpdateOn) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("game_road_update");
  DemoService demo(screen.folder().parent_path() / "server", {.dataMiB = 8});
  ASSERT_GT(demo.port(), 0) << demo.error();
  demo.WriteSettings(screen.folder(), KeepTheGameFromStarting());
  const fs::path game = screen.folder().parent_path() / "game";
  // The order matters: the older version is installed, the settings point to it, and only then is
  // the newer one served, all before the launcher starts. Its first check thus finds a complete
  // game that is one version behind.
  ASSERT_TRUE(InstallServedGame(demo.VersionFolder(kDemoVersions[0]), game, true));
  WriteEnvConfig(screen.folder(), game, false);
  ASSERT_TRUE(demo.Serve(kDemoVersions[1]));

  WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  ui::ProbeClient& probe = screen.probe();
  size_t settled = 0;
  ASSERT_TRUE(demo.WaitUntilSettled(settled)) << demo.Log();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_UPDATE_GAME" && look.enabled;
      },
      30s));
  // The count before the click serves twice: it must stay the same during the pause and must have
  // grown once the update is done.
  const size_t patches = demo.Requests("GET /cdn/patchs/").size();
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(demo.Requests("GET /cdn/patchs/").size(), patches) << "nothing before the click";
  EXPECT_EQ(LookOf(probe).caption, "STRING_UPDATE_GAME");
  TakeScreenshot("game_road_7_update_waits");
  ASSERT_TRUE(probe.Click("Launcher", "btn_game"));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return DifferencesFromServedMap(game, demo.VersionFolder(kDemoVersions[1])).empty(); },
      120s));
  EXPECT_GT(demo.Requests("GET /cdn/patchs/").size(), patches) << "patched, not fetched whole";
  screen.table().SendMessage(window, LM_EXIT, 0, 0);
  // An ASSERT, because the second half rewrites the settings and starts another launcher in the
  // same folder; the first must have ended by then.
  ASSERT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));

  WriteEnvConfig(screen.folder(), game, true);
  ASSERT_TRUE(demo.Serve(kDemoVersions[2]));
  // Counted anew after the first run has ended, so that only patches fetched by the second run can
  // raise it.
  const size_t before = demo.Requests("GET /cdn/patchs/").size();
  window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return DifferencesFromServedMap(game, demo.VersionFolder(kDemoVersions[2])).empty(); },
      120s))
      << LookOf(probe).caption;
  EXPECT_GT(demo.Requests("GET /cdn/patchs/").size(), before);
  // The files can match before the launcher has finished its own closing steps, so the ready look
  // is waited for separately before the screenshot and the exit.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const MainLook look = LookOf(probe);
        return look.caption == "STRING_START_GAME" && look.enabled && look.view == 0;
      },
      60s));
  TakeScreenshot("game_road_7_updated");
  screen.table().SendMessage(window, LM_EXIT, 0, 0);
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

// A folder on a drive too small: the space notice, and no folder, gate
// request or telemetry.
TEST(GameRoadOnScreen, ASmallDriveShowsTheSpaceNoticeAndStartsNothing) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("game_road_small_drive");
  const fs::path small = screen.folder().parent_path() / "small";
  fs::create_directories(small);
  // Mounting needs rights that a test run may not have, so a refusal skips the test instead of
  // failing it. The mount comes after the screen is built, because its constructor deletes and
  // recreates the folder above.
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64m") != 0) {
    GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno) << ")";
  }
  struct Unmount {
    fs::path path;
    // Runs on every way out of the test, failed ASSERTs included. Locals go in reverse order, so
    // the launcher's screen object still exists at this point; the detaching unmount succeeds even
    // if something on the drive is still in use.
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{small};
  DemoService demo(screen.folder().parent_path() / "server");
  ASSERT_GT(demo.port(), 0) << demo.error();
  demo.WriteSettings(screen.folder());
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  ui::ProbeClient& probe = screen.probe();
  size_t settled = 0;
  ASSERT_TRUE(demo.WaitUntilSettled(settled)) << demo.Log();
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return LookOf(probe).caption == "STRING_GET_GAME"; }, 20s));

  ASSERT_TRUE(probe.Click("Launcher", "btn_set_path"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(probe, kForm); }, 10s));
  ASSERT_TRUE(probe.Click(kForm, "btn_change"));
  ASSERT_TRUE(AnswerFolderChooser(probe, small.string()));
  const std::string chosen = (small / "Emberfall Game").string();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return ControlsOf(probe, kForm)["text_set_path"]["text"].asString() == chosen; }, 10s));
  // The free space shown is that of the drive behind the chosen path: the empty tmpfs was mounted
  // with 64m, which the form writes as 64.00M.
  EXPECT_NE(ControlsOf(probe, kForm)["lable_free_space"]["text"].asString().find("64.00M"),
            std::string::npos);
  // Both telemetry routes are added up just before the confirming click, so that only what this
  // click causes could change the sum.
  const size_t telemetry =
      demo.Requests("POST /track").size() + demo.Requests("GET /v1/adjust").size();
  ASSERT_TRUE(probe.Click(kForm, "btn_ok"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return HasKitWindow(probe, "MsgBox"); }, 10s));
  // The amount is filled into the message, so the shown text is checked here and not its id. With
  // 64M on the drive, 4.00G can only be the space asked for.
  EXPECT_NE(ControlsOf(probe, "MsgBox")["content"]["text"].asString().find("4.00G"),
            std::string::npos);
  TakeScreenshot("game_road_8_small_drive");
  std::this_thread::sleep_for(3s);
  EXPECT_FALSE(fs::exists(chosen));
  // Compared with the count from startup, so neither choosing the folder nor the refused install
  // may have reached the gate.
  EXPECT_EQ(demo.GateRequests(), settled);
  EXPECT_EQ(demo.Requests("POST /track").size() + demo.Requests("GET /v1/adjust").size(),
            telemetry);
  EXPECT_EQ(LookOf(probe).caption, "STRING_GET_GAME");
  screen.table().SendMessage(window, LM_EXIT, 0, 0);
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
