// The resting state: its periods, the launcher-update prompt and its
// confirm callbacks, the game start, the periodic work on a manual clock,
// and the pre-download probe against the fake servers.
#include "update/enter_game_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "apply_fixture.h"
#include "base/manual_clock.h"
#include "core/context/window_messages.h"
#include "core/files/md5.h"
#include "core/text/json_text.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "platform/named_lock.h"
#include "support/temp_runtime_folder.h"
#include "update/pre_download_state.h"

namespace updtest {
namespace {

// A main window whose close the hand-over asks for.
class ClosingWindow : public RecordingMainWindow {
 public:
  bool RequestQuit() override {
    ++quits;
    return true;
  }
  int quits = 0;
};

class EnterGameTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    ResetEnterGameTicksForTesting();
  }
  // A resting state of its own (ChangeState would ignore a second one).
  void EnterResting() {
    Become(nullptr);
    Become(std::make_unique<EnterGameState>());
  }
  bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }
};

TEST_F(EnterGameTest, PeriodsComeFromTheOverridesWithinOneTo99Minutes) {
  const struct {
    int32_t refresh, update;
    uint32_t refreshMs, checkMs, probeMs;
  } cases[] = {
      {0, 0, 28800000, 43200000, 1860000},   {100, 100, 28800000, 43200000, 1860000},
      {-5, -5, 28800000, 43200000, 1860000}, {30, 5, 1800000, 300000, 360000},
      {99, 1, 5940000, 60000, 120000},
  };
  for (const auto& c : cases) {
    context().overrides.refreshInterval = c.refresh;
    context().overrides.updateInterval = c.update;
    EnterResting();
    const auto periods = OnWorker([] {
      auto* state = dynamic_cast<EnterGameState*>(LauncherContext::Instance().CurrentState());
      return std::vector<uint32_t>{state->refreshPeriod, state->launcherCheckPeriod,
                                   state->probePeriod};
    });
    EXPECT_EQ(periods, (std::vector<uint32_t>{c.refreshMs, c.checkMs, c.probeMs}))
        << c.refresh << " " << c.update;
    Become(nullptr);
  }
}

TEST_F(EnterGameTest, ALauncherUpdateIsOfferedOncePerRunBeforeTheGameStarts) {
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    context().forceUpdateLauncher = forced;
    context().cefUpdatePending = true;
    context().launcherUpdatePromptPending = true;
    context().autoEnterGame = true;
    EnterResting();
    PumpUi();
    const auto boxes = window_.Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title.key, "STRING_UPDATE_NOTICE");
    EXPECT_EQ(boxes.back().content.key, "STRING_UPDATE_LAUNCHER");
    EXPECT_EQ(boxes.back().noButton.key, forced ? "" : "STRING_CANCEL");
    EXPECT_EQ(boxes.back().yesButton.key, "STRING_CONFIRM");
    EXPECT_FALSE(window_.SentOf(LM_SHOW_WINDOW).empty());
    EXPECT_FALSE(context().launcherUpdatePromptPending.load());
    // The game was not started: no notice of a missing map, no hiding.
    EXPECT_EQ(boxes.size(), forced ? 2u : 1u);
    EXPECT_TRUE(window_.SentOf(LM_HIDE_WINDOW).empty());
  }
  // Asked already in this run: a check started to play goes to the game,
  // which here has no map and is refused with the notice.
  EnterResting();
  PumpUi();
  EXPECT_EQ(window_.Boxes().back().content.key, "STRING_ERROR_CHECK_GAME_FAILED");
}

TEST_F(EnterGameTest, TheConfirmClosesTheWindowAndStartsTheHandOver) {
  ClosingWindow closing;
  context().uiHost = &closing;
  const struct {
    void (*callback)(int);
    int answer;
    WindowHandle mainWindow;
    bool handsOver;
  } cases[] = {
      {ConfirmLauncherUpdate, 0, 1, false},  // cancelled: the exit path does it
      {ConfirmLauncherUpdate, 1, kNoWindow, false},
      {ConfirmLauncherUpdate, 1, 1, true},
      {ConfirmForcedLauncherUpdate, 0, 1, true},  // closing the box confirms too
  };
  for (const auto& c : cases) {
    closing.quits = 0;
    context().mainWindow = c.mainWindow;
    context().launcherExeUpdatePending = true;
    context().fontUpdatePending = true;
    c.callback(c.answer);
    EXPECT_EQ(closing.quits, c.handsOver ? 1 : 0);
    EXPECT_EQ(context().launcherExeUpdatePending.load(), !c.handsOver);
    EXPECT_TRUE(context().fontUpdatePending.load());  // the exit path reads it
  }
  context().uiHost = &window_;
}

TEST_F(EnterGameTest, TheGameStartsWithTheMapsMd5AndGetsTheLaunchersFiles) {
  testsupport::TempRuntimeFolder runtime;
  const std::string map = VersionMapText("1_0_1", {{"QUIL.exe", "x"}});
  WriteFile(GameFile("version_map.txt"), map);
  // The game stands in as a script that notes its arguments.
  WriteFile(GameFile("QUIL.exe"), "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  ::chmod(GameFile("QUIL.exe").c_str(), 0755);
  WriteFile(LauncherFile("save/gid.txt"), "gid-42");
  WriteFile(LauncherFile("save/TransToGame"), "{\"a\": 1}");
  context().autoEnterGame = true;
  context().downloadLog.firstInstall = true;
  context().downloadLog.downloadSpeed = 7;

  EnterResting();
  PumpUi();
  EXPECT_EQ(window_.SentOf(LM_HIDE_WINDOW).size(), 1u);
  ASSERT_TRUE(WaitFor([this] { return Exists(GameFile("args.txt")); }));
  EXPECT_NE(ReadFile(GameFile("args.txt")).find(dltest::Md5Of(map)), std::string::npos);
  EXPECT_EQ(ReadFile(GameFile("save/gid.txt")), "gid-42");
  EXPECT_EQ(ReadFile(GameFile("save/TransToGame")), "{\"a\": 1}");
  EXPECT_FALSE(Exists(LauncherFile("save/gid.txt")));
  EXPECT_FALSE(context().downloadLog.firstInstall);
  EXPECT_EQ(context().downloadLog.downloadSpeed, 0u);
  EXPECT_TRUE(Exists(LauncherFile("save/Log.json")));

  // The game runs as often as it may: the notice, and the window stays.
  NamedLock running;
  ASSERT_EQ(running.TryAcquire("_Quil_Instance_"), NamedLock::Result::Acquired);
  EnterResting();
  PumpUi();
  EXPECT_EQ(window_.Boxes().back().content.key, "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
  EXPECT_EQ(window_.SentOf(LM_HIDE_WINDOW).size(), 1u);
}

// Hours of the manual clock in a few steps: the refresh after 8 h, the
// launcher check after 12 h, the probe at once and then every 31 min once a
// game is known.
TEST_F(EnterGameTest, PeriodicWorkFollowsTheClock) {
  nbase::ManualClock clock;
  nbase::Clock* previous = nbase::SetClock(&clock);
  FakeUpdateServers servers(ServerKind::Http);
  OnWorker([&servers] {
    DownloadManager::GetInstance().gateUrls = {servers.Base("gate")};
    return 0;
  });
  auto checks = std::make_shared<int>(0);
  context().workerServices.makePrepareState = [checks](StateMode) -> std::unique_ptr<State> {
    ++*checks;
    return nullptr;
  };
  auto probes = [&servers] {
    int count = 0;
    for (const auto& request : servers.RequestsTo("gate")) {
      count += request.path == "/gate/get/urls";  // answered, so asked once
    }
    return count;
  };
  auto step = [&](int64_t minutes) {
    clock.Advance(nbase::TimeDelta::FromMinutes(minutes));
    ProcessCurrent();
    PumpUi();
  };

  EnterResting();
  step(1);  // no installed game: nothing to ask for
  EXPECT_EQ(probes(), 0);
  // The first probe comes at the next tick, though the clock started only
  // a minute ago, as a machine's tick count does after its boot.
  context().localGameVersion.Set("1_0_1");
  ProcessCurrent();
  EXPECT_EQ(probes(), 1);
  step(30);
  EXPECT_EQ(probes(), 1);
  step(1);
  EXPECT_EQ(probes(), 2);
  EXPECT_TRUE(window_.SentOf(LM_REFRESH_CONTENT).empty());
  step(8 * 60 - 32);
  EXPECT_EQ(window_.SentOf(LM_REFRESH_CONTENT).size(), 1u);
  EXPECT_EQ(*checks, 0);
  step(4 * 60);
  OnWorker([] { return 0; });  // the posted check has run
  EXPECT_EQ(*checks, 1);
  nbase::SetClock(previous);
}

// The probe's servers: the gate, the content servers of the game and the
// pre-download servers of the next version under their own folder.
class ProbeTest : public EnterGameTest {
 protected:
  void SetUp() override {
    EnterGameTest::SetUp();
    context().localGameVersion.Set("1_0_1");
    context().remoteGameVersion.Set("1_0_1");
    context().patchOption = 2;
    WriteFile(GameFile("version_map.txt"), VersionMapText("1_0_1", kInstalled));
    servers_.ServeFile("game/version_map.txt", VersionMapText("1_0_1", kInstalled));
    servers_.ServeFile("next/version_map.txt", VersionMapText("1_0_2", kNext));
    servers_.ServeFile("next/patchs/1_0_1/patch_list.txt",
                       VersionMapText("1_0_1", {{"b.pak", std::string(10, 'p')}}));
    SetGate(true);
    OnWorker([this] {
      DownloadManager::GetInstance().gateUrls = {servers_.Base("gate")};
      return 0;
    });
  }
  void SetGate(bool withPreDownloadServers) {
    Json::Value others(Json::objectValue);
    if (withPreDownloadServers) others["PreDlcAddr"] = servers_.Base("pre") + "next/";
    Json::Value reply(Json::objectValue);
    reply["DlcAddr"] = servers_.Base("cdn") + "game/";
    reply["Others"] = JsonToCompactText(others);
    servers_.SetGateReply(JsonToStyledText(reply));
  }
  void ServeQuery(const std::string& servers) {
    Json::Value inner(Json::objectValue);
    inner["TW_pc_addr"] = servers;
    Json::Value reply(Json::objectValue);
    reply["info"].append(JsonToCompactText(inner));
    servers_.ServeFile("pre_download", JsonToStyledText(reply));
  }
  void Probe() {
    EnterResting();
    OnWorker([] {
      LauncherContext::Instance().CurrentState()->Process();  // the tick count is past 31 min
      return 0;
    });
    PumpUi();
  }
  std::vector<intptr_t> Views() {
    std::vector<intptr_t> views;
    for (const SentMessage& sent : window_.SentOf(LM_PREDLC_VIEW)) {
      views.push_back(static_cast<intptr_t>(sent.wParam));
    }
    return views;
  }
  intptr_t LastView() {
    const std::vector<intptr_t> views = Views();
    return views.empty() ? -1 : views.back();
  }
  size_t RequestsFor(const std::string& name) {
    size_t count = 0;
    for (const auto& request : servers_.server().Requests()) {
      count += request.path.ends_with(name);
    }
    return count;
  }

  const FileSet kInstalled = {{"a.pak", "aaaa"}, {"b.pak", "bbbb"}};
  const FileSet kNext = {
      {"a.pak", "aaaa"}, {"b.pak", std::string(100, 'B')}, {"c.pak", std::string(40, 'C')}};
  FakeUpdateServers servers_{ServerKind::Http};
};

TEST_F(ProbeTest, FindsWhatTheNextVersionWouldFetch) {
  const struct {
    const char* name;
    bool queryServers;  // the pre_download reply names the servers
    bool gateServers;
  } cases[] = {
      // The query fails (nothing served): the gate's PreDlcAddr serves.
      {"the gate's servers", false, true},
      // The query's servers make the gate's unnecessary.
      {"the query's servers", true, false},
  };
  size_t probes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.queryServers) ServeQuery(servers_.Base("pre") + "next/");
    SetGate(c.gateServers);
    Probe();
    ++probes;
    EXPECT_EQ(LastView(), PREDLC_VIEW_BEFORE);
    // b.pak comes as its 10-byte patch, c.pak whole.
    EXPECT_EQ(context().preDownloadSize.load(), 50);
    EXPECT_EQ(context().preDownloadVersion.Get(), "1_0_2");
    EXPECT_EQ(RequestsFor("next/patchs/1_0_1/patch_list.txt"), probes);
  }
}

TEST_F(ProbeTest, EndsEarlyForAVersionThatIsNotNextOrAPausedOrRunningPreDownload) {
  // Not the next version: the pre-download servers offer the one installed.
  servers_.ServeFile("next/version_map.txt", VersionMapText("1_0_1", kInstalled));
  Probe();
  EXPECT_EQ(LastView(), PREDLC_VIEW_NONE);
  EXPECT_EQ(RequestsFor("patch_list.txt"), 0u);

  // The game's servers have moved on; a paused pre-download stops the probe
  // after the game's map, which still updates the version and the button.
  servers_.ServeFile("game/version_map.txt", VersionMapText("1_0_2", kNext));
  context().preDownloadPaused = true;
  const size_t mapsBefore = RequestsFor("next/version_map.txt");
  Probe();
  EXPECT_EQ(context().remoteGameVersion.Get(), "1_0_2");
  EXPECT_EQ(window_.SentOf(LM_REFRESH_MAIN_BUTTON).size(), 1u);
  EXPECT_EQ(RequestsFor("next/version_map.txt"), mapsBefore);
}

// A running pre-download reads the content list at its next step: the
// probe leaves the engine's lists as it found them.
TEST_F(ProbeTest, NeverRepointsARunningPreDownload) {
  const std::vector<std::string> machineList = {servers_.Base("pre") + "next/"};
  std::unique_ptr<ActiveUrlsScope> machineHosts;
  OnWorker([&machineList, &machineHosts] {
    DownloadManager& engine = DownloadManager::GetInstance();
    engine.cdnUrls = machineList;
    machineHosts = std::make_unique<ActiveUrlsScope>(engine, machineList);
    LauncherContext::Instance().SetPreDownloadState(std::make_unique<PreDownloadState>());
    return 0;
  });
  servers_.ServeFile("game/version_map.txt", VersionMapText("1_0_2", kNext));
  Probe();
  EXPECT_EQ(context().remoteGameVersion.Get(), "1_0_2");  // the probe did run
  const auto lists = OnWorker([] {
    DownloadManager& engine = DownloadManager::GetInstance();
    return std::make_pair(engine.cdnUrls, engine.ActiveUrls());
  });
  OnWorker([&machineHosts] {
    machineHosts.reset();
    return 0;
  });
  EXPECT_EQ(lists.first, machineList);
  EXPECT_EQ(lists.second, machineList);
  EXPECT_EQ(RequestsFor("next/version_map.txt"), 0u);
}

TEST_F(ProbeTest, AWantedPreDownloadStartsOrAFinishedOneIsShown) {
  auto made = std::make_shared<int>(0);
  context().workerServices.makePreDownloadState = [made]() -> std::unique_ptr<State> {
    ++*made;
    return nullptr;
  };
  context().preDownloadWanted = true;
  Probe();
  OnWorker([] { return 0; });  // the posted start has run
  EXPECT_EQ(*made, 1);

  // The version's folder holds its finished map.
  context().preDownloadWanted = false;
  context().preDownloadFolders = {"1_0_2"};
  WriteFile(LauncherFile("update/predownload/1_0_2/predownload_version_map.txt"),
            VersionMapText("1_0_2", kNext));
  Probe();
  EXPECT_EQ(LastView(), PREDLC_VIEW_FINISH);
}

TEST_F(ProbeTest, AFailedPreDownloadsAnsweredErrorBringsTheOfferBackAtTheNextTick) {
  Probe();
  ASSERT_EQ(LastView(), PREDLC_VIEW_BEFORE);
  const size_t shown = Views().size();
  auto tick = [this] {
    OnWorker([] {
      LauncherContext::Instance().CurrentState()->Process();
      return 0;
    });
    PumpUi();
  };
  // Within its period the probe does not look again.
  tick();
  EXPECT_EQ(Views().size(), shown);

  // A failed pre-download emptied the area; the error's answer stops the
  // machine, and the next tick offers the version again.
  StopPreDownloadAfterError(1);
  OnWorker([] { return 0; });
  tick();
  ASSERT_EQ(Views().size(), shown + 1);
  EXPECT_EQ(LastView(), PREDLC_VIEW_BEFORE);
  // Once: the tick after that waits for the period again.
  tick();
  EXPECT_EQ(Views().size(), shown + 1);
}

}  // namespace
}  // namespace updtest
