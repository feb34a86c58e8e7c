// The apply state: the game apply with patched, whole and renamed files and
// the commit of the map; a rebuilt file with the wrong md5 fetched whole;
// the apply list across versions and the error texts; files held by other
// programs with the retries and the unlock; the launcher pass with its
// deferred files, list files and map.
#include "update/apply_update_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "apply_fixture.h"
#include "base/manual_clock.h"
#include "core/context/window_messages.h"
#include "core/text/json_text.h"
#include "core/versions/apply_list.h"
#include "core/versions/patch_extension.h"
#include "core/versions/version_map_io.h"
#include "update/durable_files.h"
#include "update/error_kind.h"

namespace updtest {
namespace {

std::vector<int64_t> g_pauses;
nbase::ManualClock* g_clock = nullptr;

void RecordPause(std::chrono::milliseconds pause) {
  g_pauses.push_back(pause.count());
  if (g_clock != nullptr) g_clock->Advance(nbase::TimeDelta::FromMilliseconds(pause.count()));
}

// What each flush was given, and what the apply list, the game's map and
// the launcher's lists said at that moment.
struct FlushSeen {
  std::vector<std::string> files;
  std::vector<std::string> listed;
  std::string gameMap;
  bool launcherMapThere = false;
  bool cefListThere = false;
};
std::vector<FlushSeen> g_flushes;
uint32_t g_flushFailure = 0;

uint32_t WatchFlush(const std::vector<std::string>& files) {
  FlushSeen seen;
  seen.files = files;
  ApplyList list;
  if (ReadApplyList("update/apply_list.txt", list)) seen.listed = list.fileList;
  seen.gameMap = ReadFile("game/version_map.txt");
  seen.launcherMapThere = Exists("launcher_version_map.txt");
  seen.cefListThere = Exists("update/cef_update.txt");
  g_flushes.push_back(seen);
  return g_flushFailure != 0 ? g_flushFailure : FlushPlacedFiles(files);
}

class ApplyTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    g_pauses.clear();
    g_flushes.clear();
    g_flushFailure = 0;
    SetApplyPauseForTesting(RecordPause);
    SetApplyFlushForTesting(WatchFlush);
    PatchExtensionFlag = 0;
    context().remoteGameVersion.Set("2_0_0");
  }
  void TearDown() override {
    SetApplyPauseForTesting(nullptr);
    SetApplyFlushForTesting(nullptr);
    SetApplySliceForTesting(std::chrono::milliseconds(1000));
    EngineStateTest::TearDown();
  }

  std::string UpdateFile(const std::string& name) const { return LauncherFile("update/" + name); }

  // The update map of the game, the served map as the tmp map, and each
  // file in the update folder whole or as a patch against the old copy.
  void StageGameUpdate(const FileSet& newFiles, const FileSet& patchedFrom) {
    Map("_update_game_version_") = MapOf(newFiles);
    VersionMap patches;
    for (const auto& [name, content] : newFiles) {
      const auto old = patchedFrom.find(name);
      if (old == patchedFrom.end()) {
        WriteFile(UpdateFile(name), content);
        continue;
      }
      const std::string patch = MakePatch(old->second, content);
      WriteFile(UpdateFile(name + ".patch"), patch);
      patches[name] = {dltest::Md5Of(patch), static_cast<int32_t>(patch.size())};
    }
    Map("_game_patch_version_") = patches;
    WriteFile(GameFile("tmp_version_map.txt"), VersionMapText("2_0_0", newFiles));
  }

  void Apply(StateMode mode = StateMode::GameFiles) {
    Become(std::make_unique<ApplyUpdateState>(mode));
  }
  ApplyUpdateState* Applying() {
    return OnWorker(
        [] { return dynamic_cast<ApplyUpdateState*>(LauncherContext::Instance().CurrentState()); });
  }
  // Copies of the state's outcome, taken on the worker.
  struct Outcome {
    int32_t result = 0;
    std::string text, detail, extra, lockers;
    bool occupied = false;
    size_t left = 0;
  };
  Outcome Taken() {
    return OnWorker([] {
      Outcome outcome;
      if (auto* state =
              dynamic_cast<ApplyUpdateState*>(LauncherContext::Instance().CurrentState())) {
        outcome = {state->result,      state->errorText,    state->errorDetail,    state->extraText,
                   state->lockerNames, state->fileOccupied, state->workList.size()};
      }
      return outcome;
    });
  }
};

TEST_F(ApplyTest, GameApplyPlacesPatchedWholeAndRenamedFilesThenCommitsTheMap) {
  for (const int patchOption : {1, 2}) {  // in memory, streaming
    SCOPED_TRACE(patchOption);
    context().patchOption = patchOption;
    // The version map names "Movie.usm"; on disk the game reads "movie_alt.usm".
    context().fileRenameMap = {{"Movie.usm", "movie_alt.usm"}};
    const FileSet oldFiles = {{"QUIL.exe", dltest::MakeContent(30000, 1)},
                              {"movie_alt.usm", dltest::MakeContent(9000, 2)}};
    const FileSet newFiles = {{"QUIL.exe", dltest::MakeContent(31000, 3)},
                              {"data/level.pak", dltest::MakeContent(5000, 4)},
                              {"Movie.usm", dltest::MakeContent(8000, 5)}};
    for (const auto& [name, content] : oldFiles) WriteFile(GameFile(name), content);
    StageGameUpdate(newFiles, {{"QUIL.exe", oldFiles.at("QUIL.exe")},
                               {"Movie.usm", oldFiles.at("movie_alt.usm")}});
    // The launcher's own file in a game map is never applied to the game.
    Map("_update_game_version_")["launcher.exe"] = {dltest::Md5Of("x"), 1};
    WriteFile(UpdateFile("launcher.exe"), "x");

    PumpUi();
    const size_t progressBefore = window_.SentOf(LM_CHECK_PROGRESS).size();
    Apply();
    ProcessCurrent();
    EXPECT_EQ(Taken().result, 1);
    ProcessCurrent();
    EXPECT_EQ(Current().typeId, StateTypeId::EnterGame);

    for (const auto& [name, content] : newFiles) {
      EXPECT_EQ(ReadFile(GameFile(name)), content) << name;
      EXPECT_FALSE(Exists(UpdateFile(name))) << name;
      EXPECT_FALSE(Exists(UpdateFile(name + ".patch"))) << name;
    }
    EXPECT_EQ(ReadFile(GameFile("movie_alt.usm")), newFiles.at("Movie.usm"));
    EXPECT_FALSE(Exists(GameFile("launcher.exe")));
    EXPECT_EQ(ReadFile(GameFile("version_map.txt")), VersionMapText("2_0_0", newFiles));
    EXPECT_FALSE(Exists(GameFile("tmp_version_map.txt")));
    EXPECT_FALSE(Exists(UpdateFile("apply_list.txt")));
    EXPECT_EQ(context().localGameVersion.Get(), "2_0_0");
    PumpUi();
    auto progress = window_.SentOf(LM_CHECK_PROGRESS);
    progress.erase(progress.begin(), progress.begin() + static_cast<long>(progressBefore));
    ASSERT_EQ(progress.size(), 4u);  // the start, then one per file
    EXPECT_EQ(progress[1].lParam, 33);
    EXPECT_EQ(progress.back().lParam, 100);
    EXPECT_TRUE(g_pauses.empty());
    std::filesystem::remove_all(gameFolder_);
    std::filesystem::create_directories(gameFolder_);
  }
}

// A patch made against another old file still applies; its output must
// never be placed. The state fetches the whole file and places that.
TEST_F(ApplyTest, ARebuiltFileWithTheWrongMd5IsFetchedWholeInBothModes) {
  FakeUpdateServers servers(ServerKind::Http);
  UseContentServer(servers.Base("cdn"));
  const std::string wanted = dltest::MakeContent(12000, 7);
  const std::string patch = MakePatch(dltest::MakeContent(12000, 8), wanted);
  servers.ServeFile("core.dll", wanted);
  context().patchOption = 2;
  const struct {
    StateMode mode;
    const char *updateKey, *patchKey;
    std::string target;
  } cases[] = {
      {StateMode::GameFiles, "_update_game_version_", "_game_patch_version_", GameFile("core.dll")},
      {StateMode::LauncherFiles, "_update_launcher_version_", "_launcher_patch_version_",
       LauncherFile("core.dll")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    WriteFile(c.target, "not the old file the patch was made from");
    WriteFile(UpdateFile("core.dll.patch"), patch);
    Map(c.updateKey) = MapOf({{"core.dll", wanted}});
    Map(c.patchKey) = {{"core.dll", {dltest::Md5Of(patch), static_cast<int32_t>(patch.size())}}};
    WriteFile(GameFile("tmp_version_map.txt"), VersionMapText("2_0_0", {{"core.dll", wanted}}));
    WriteFile(LauncherFile("tmp_launcher_version_map.txt"),
              VersionMapText("1.0.1", {{"core.dll", wanted}}));
    const size_t fetchesBefore = servers.RequestsTo("cdn").size();

    Apply(c.mode);
    ASSERT_TRUE(RunWorkerUntil([] {
      return LauncherContext::Instance().CurrentState()->TypeId() == StateTypeId::EnterGame;
    }));
    EXPECT_EQ(ReadFile(c.target), wanted);
    EXPECT_FALSE(Exists(UpdateFile("core.dll.patch")));
    EXPECT_EQ(servers.RequestsTo("cdn").size(), fetchesBefore + 1);
    EXPECT_NE(ReadFile(LauncherFile("save/dltrace.log")).find("apply patch mismatch file=core.dll"),
              std::string::npos);
  }
}

// The whole file fetched in place of a wrong rebuild fails on the network:
// the entry names that failure, not a patch failure.
TEST_F(ApplyTest, AFailedRefetchNamesTheDownloadsFailure) {
  FakeUpdateServers servers(ServerKind::Http);
  servers.SetFaults("cdn", {.status = 503});
  UseContentServer(servers.Base("cdn"));
  const std::string wanted = dltest::MakeContent(12000, 7);
  const std::string patch = MakePatch(dltest::MakeContent(12000, 8), wanted);
  context().patchOption = 2;
  WriteFile(GameFile("core.dll"), "not the old file the patch was made from");
  WriteFile(UpdateFile("core.dll.patch"), patch);
  Map("_update_game_version_") = MapOf({{"core.dll", wanted}});
  Map("_game_patch_version_") = {
      {"core.dll", {dltest::Md5Of(patch), static_cast<int32_t>(patch.size())}}};
  WriteFile(GameFile("tmp_version_map.txt"), VersionMapText("2_0_0", {{"core.dll", wanted}}));

  Apply();
  ASSERT_TRUE(RunWorkerUntil([] {
    const ApplyUpdateState* state =
        dynamic_cast<ApplyUpdateState*>(LauncherContext::Instance().CurrentState());
    return state != nullptr && state->result < 0;
  }));
  const Outcome outcome = Taken();
  EXPECT_EQ(outcome.detail, " core.dll(TransferFailed) ");
  EXPECT_FALSE(servers.RequestsTo("cdn").empty());
  EXPECT_NE(ReadFile(GameFile("core.dll")), wanted);
}

TEST_F(ApplyTest, TheApplyListKeepsItsPathsOnlyForTheSameVersion) {
  const struct {
    const char* listedVersion;
    std::vector<std::string> expected;
  } cases[] = {
      {"2_0_0", {"earlier.pak", "b.pak"}},
      {"1_9_0", {"b.pak"}},  // another version's paths are no help
      {nullptr, {"b.pak"}},  // nor are the paths of no version at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listedVersion != nullptr ? c.listedVersion : "no version");
    Json::Value list(Json::objectValue);
    if (c.listedVersion != nullptr) list["version"] = c.listedVersion;
    list["fileList"].append("earlier.pak");
    WriteFile(UpdateFile("apply_list.txt"), JsonToStyledText(list));
    // "c.pak" never arrived: it fails at once, without a retry.
    Map("_update_game_version_") = MapOf({{"b.pak", "bbb"}, {"c.pak", "ccc"}});
    WriteFile(UpdateFile("b.pak"), "bbb");

    Apply();
    ProcessCurrent();
    const Outcome outcome = Taken();
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.text, "Update failed. Please try again.");
    EXPECT_EQ(outcome.detail, " c.pak(Missing) ");
    EXPECT_EQ(outcome.extra, "");
    EXPECT_TRUE(g_pauses.empty());
    ApplyList written;
    ASSERT_TRUE(ReadApplyList(UpdateFile("apply_list.txt"), written));
    EXPECT_EQ(written.version, "2_0_0");
    EXPECT_EQ(written.fileList, c.expected);

    ProcessCurrent();
    EXPECT_EQ(Current().typeId, StateTypeId::Exception);
  }
}

// A placed file's data is on disk before the apply list or a map names
// it: each slice flushes what it placed (the second copy of a renamed file
// too) before the list is written, and the map is committed only after the
// last slice's flush.
TEST_F(ApplyTest, PlacedFilesAreFlushedBeforeTheListOrTheMapNamesThem) {
  SetApplySliceForTesting(std::chrono::milliseconds(0));  // one file a slice
  context().fileRenameMap = {{"Movie.usm", "movie_alt.usm"}};
  const FileSet newFiles = {{"Movie.usm", "new movie"}, {"QUIL.exe", "new game"}};
  WriteFile(GameFile("version_map.txt"), "old map");
  StageGameUpdate(newFiles, {});

  Apply();
  ProcessCurrent();
  ASSERT_EQ(g_flushes.size(), 1u);
  EXPECT_EQ(g_flushes[0].files,
            (std::vector<std::string>{GameFile("Movie.usm"), GameFile("movie_alt.usm")}));
  EXPECT_EQ(g_flushes[0].listed, std::vector<std::string>{});
  ProcessCurrent();
  EXPECT_EQ(Taken().result, 1);
  ASSERT_EQ(g_flushes.size(), 2u);
  EXPECT_EQ(g_flushes[1].files, std::vector<std::string>{GameFile("QUIL.exe")});
  EXPECT_EQ(g_flushes[1].listed, std::vector<std::string>{"Movie.usm"});
  EXPECT_EQ(g_flushes[1].gameMap, "old map");
  EXPECT_EQ(ReadFile(GameFile("version_map.txt")), VersionMapText("2_0_0", newFiles));

  // The launcher pass: what it placed and what waits in the update folder
  // for the hand-over, before the map and the hand-over's list.
  g_flushes.clear();
  const FileSet launcherFiles = {{"cef/libcef.so", "new web view"}, {"config/links.json", "{}"}};
  for (const auto& [name, content] : launcherFiles) WriteFile(UpdateFile(name), content);
  Map("_update_launcher_version_") = MapOf(launcherFiles);
  WriteFile(LauncherFile("tmp_launcher_version_map.txt"), VersionMapText("1.0.1", launcherFiles));
  Apply(StateMode::LauncherFiles);
  EXPECT_EQ(Taken().result, 1);
  ASSERT_EQ(g_flushes.size(), 1u);
  EXPECT_EQ(g_flushes[0].files,
            (std::vector<std::string>{"./update/cef/libcef.so", "./config/links.json"}));
  EXPECT_FALSE(g_flushes[0].launcherMapThere);
  EXPECT_FALSE(g_flushes[0].cefListThere);
  EXPECT_TRUE(Exists(LauncherFile("launcher_version_map.txt")));
}

// Should the data not reach the disk, no list or map may say the files are
// in place: they fail, and the retry places them again.
TEST_F(ApplyTest, FilesThatCannotBeFlushedAreNeitherListedNorCommitted) {
  g_flushFailure = 31;
  WriteFile(GameFile("version_map.txt"), "old map");
  StageGameUpdate({{"a.pak", "new a"}, {"b.pak", "new b"}}, {});
  Apply();
  ProcessCurrent();
  const Outcome outcome = Taken();
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.detail, " a.pak(31) b.pak(31) ");
  ApplyList listed;
  ASSERT_TRUE(ReadApplyList(UpdateFile("apply_list.txt"), listed));
  EXPECT_EQ(listed.fileList, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(GameFile("version_map.txt")), "old map");
  EXPECT_TRUE(Exists(GameFile("tmp_version_map.txt")));
  EXPECT_NE(ReadFile(LauncherFile("save/dltrace.log")).find("apply flush failed;err=31"),
            std::string::npos);

  WriteFile(UpdateFile("links.json"), "{}");
  Map("_update_launcher_version_") = MapOf({{"links.json", "{}"}});
  WriteFile(LauncherFile("tmp_launcher_version_map.txt"), "{}");
  Apply(StateMode::LauncherFiles);
  EXPECT_EQ(Taken().result, -1);
  EXPECT_EQ(Taken().detail, "links.json(31)");
  EXPECT_FALSE(Exists(LauncherFile("launcher_version_map.txt")));
}

// Busy game files: three tries a second apart, then one unlock per state,
// which ends holders only when they run from inside the game folder. The
// occupied head and the holders' names belong to a file that failed.
class BusyApplyTest : public ApplyTest {
 protected:
  void SetUp() override {
    ApplyTest::SetUp();
    g_clock = &clock_;
    previousClock_ = nbase::SetClock(&clock_);
  }
  void TearDown() override {
    nbase::SetClock(previousClock_);
    g_clock = nullptr;
    ApplyTest::TearDown();
  }
  nbase::ManualClock clock_;
  nbase::Clock* previousClock_ = nullptr;
};

TEST_F(BusyApplyTest, AHolderInsideTheGameFolderIsEndedAndTheFilePlaced) {
  std::filesystem::copy_file("/bin/sleep", GameFile("QUIL.exe"));
  BusyHolder game = BusyHolder::RunningFrom(GameFile("QUIL.exe"));
  const std::string newGame = dltest::MakeContent(4000, 11);
  Map("_update_game_version_") = MapOf({{"QUIL.exe", newGame}, {"z.pak", "zz"}});
  WriteFile(UpdateFile("QUIL.exe"), newGame);
  WriteFile(UpdateFile("z.pak"), "zz");
  WriteFile(GameFile("tmp_version_map.txt"), "{}");

  Apply();
  ProcessCurrent();
  EXPECT_EQ(g_pauses, (std::vector<int64_t>{1000, 1000, 300}));
  EXPECT_FALSE(game.Alive());
  EXPECT_EQ(ReadFile(GameFile("QUIL.exe")), newGame);
  // The pauses used up the slice: the next file waits for the next tick.
  EXPECT_EQ(Taken().left, 1u);
  ApplyList written;
  ASSERT_TRUE(ReadApplyList(UpdateFile("apply_list.txt"), written));
  EXPECT_EQ(written.fileList, std::vector<std::string>{"QUIL.exe"});

  ProcessCurrent();
  const Outcome outcome = Taken();
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.occupied);
  EXPECT_EQ(outcome.lockers, "");
  const std::string trace = ReadFile(LauncherFile("save/dltrace.log"));
  EXPECT_NE(trace.find("apply move failed file=QUIL.exe;attempt=3;err=32"), std::string::npos);
  EXPECT_NE(trace.find("apply copy failed file=QUIL.exe;attempt=1;err=32"), std::string::npos);
}

TEST_F(BusyApplyTest, OnlyTheFailedFileNamesItsHolders) {
  const struct {
    bool firstInside;  // a holder of "a.exe" inside the game folder, ended
    std::string lockers;
  } cases[] = {
      // The one unlock went to "a.exe"; "b.pak" gets none, and a.exe's
      // holder, ended and no longer in the way, is not named.
      {true, ""},
      // The unlock went to "b.pak" and could not end its outside holder.
      {false, "sleep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstInside);
    g_pauses.clear();
    std::filesystem::remove(GameFile("a.exe"));
    FileSet files = {{"b.pak", "new b"}};
    std::vector<BusyHolder> holders;
    if (c.firstInside) {
      std::filesystem::copy_file("/bin/sleep", GameFile("a.exe"));
      holders.push_back(BusyHolder::RunningFrom(GameFile("a.exe")));
      files["a.exe"] = "new a";
    }
    WriteFile(GameFile("b.pak"), "old b");
    holders.push_back(BusyHolder::HoldingOpen(GameFile("b.pak")));
    Map("_update_game_version_") = MapOf(files);
    for (const auto& [name, content] : files) WriteFile(UpdateFile(name), content);

    Apply();
    ASSERT_TRUE(
        RunWorkerUntil([] { return LauncherContext::Instance().CurrentState()->result != 0; }));
    const Outcome outcome = Taken();
    EXPECT_EQ(outcome.result, -1);
    EXPECT_TRUE(outcome.occupied);
    EXPECT_EQ(outcome.lockers, c.lockers);
    EXPECT_EQ(outcome.text, c.lockers);
    EXPECT_EQ(outcome.extra, LocalizedFileOccupiedText());
    EXPECT_EQ(outcome.detail, "b.pak(Occupied)");
    EXPECT_EQ(ReadFile(GameFile("b.pak")), "old b");
    EXPECT_TRUE(holders.back().Alive());  // never ended: it runs from elsewhere
    Become(nullptr);
  }
}

TEST_F(ApplyTest, LauncherPassDefersTheFilesTheRunningLauncherNeeds) {
  const std::string oldCef = "old web view";
  const FileSet newFiles = {
      {"launcher.exe", "new launcher"}, {"cef/libcef.so", "new web view"},
      {"cef/icudtl.dat", "same icu"},   {"LomaN.ttf", "new font"},
      {"resources.zip", "new skin"},    {"config/links.json", "{}"},
  };
  WriteFile(LauncherFile("launcher.exe"), "old launcher");
  WriteFile(LauncherFile("cef/libcef.so"), oldCef);
  // Placed by an earlier hand-over whose map could not say so.
  WriteFile(LauncherFile("cef/icudtl.dat"), "same icu");
  for (const auto& [name, content] : newFiles) WriteFile(UpdateFile(name), content);
  Map("_update_launcher_version_") = MapOf(newFiles);
  WriteFile(LauncherFile("tmp_launcher_version_map.txt"), VersionMapText("1.0.1", newFiles));
  WriteFile(UpdateFile("font_update.txt"), "[\"stale.ttf\"]");

  Apply(StateMode::LauncherFiles);
  EXPECT_EQ(Taken().result, 1);
  EXPECT_EQ(ReadFile(LauncherFile("config/links.json")), "{}");
  EXPECT_EQ(ReadFile(LauncherFile("resources.zip")), "new skin");
  EXPECT_EQ(ReadFile(LauncherFile("launcher.exe")), "old launcher");
  EXPECT_EQ(ReadFile(UpdateFile("launcher.exe")), "new launcher");
  EXPECT_FALSE(Exists(UpdateFile("cef/icudtl.dat")));
  std::vector<std::string> names;
  ASSERT_TRUE(ReadJsonStringList(UpdateFile("cef_update.txt"), names));
  EXPECT_EQ(names, std::vector<std::string>{"cef/libcef.so"});
  names.clear();
  ASSERT_TRUE(ReadJsonStringList(UpdateFile("font_update.txt"), names));
  EXPECT_EQ(names, std::vector<std::string>{"LomaN.ttf"});
  EXPECT_TRUE(context().launcherExeUpdatePending.load());
  EXPECT_TRUE(context().launcherUpdatePromptPending.load());
  EXPECT_TRUE(context().cefUpdatePending.load());
  EXPECT_TRUE(context().fontUpdatePending.load());
  EXPECT_EQ(context().resourcesChanged.load(), 1);
  EXPECT_EQ(context().launcherVersion.Get(), "1.0.1");
  EXPECT_FALSE(Exists(LauncherFile("tmp_launcher_version_map.txt")));

  // The map tells what is installed: the web-view file still waiting keeps
  // the installed copy's entry, the new font none, so a failed hand-over
  // copy is fetched again by a later check.
  VersionMap committed;
  std::string errors;
  ASSERT_TRUE(LoadVersionMapFile(LauncherFile("launcher_version_map.txt"), committed, errors));
  EXPECT_EQ(VersionOfMap(committed), "1.0.1");
  EXPECT_EQ(committed["cef/libcef.so"].md5, dltest::Md5Of(oldCef));
  EXPECT_EQ(committed.count("LomaN.ttf"), 0u);
  EXPECT_EQ(committed["cef/icudtl.dat"].md5, dltest::Md5Of("same icu"));
  EXPECT_EQ(committed["config/links.json"].md5, dltest::Md5Of("{}"));

  // The new skin package is loaded before the chain rests.
  ProcessCurrent();
  EXPECT_EQ(Current().typeId, StateTypeId::ApplyUpdate);
  ASSERT_TRUE(RunWorkerUntil([] {
    return LauncherContext::Instance().CurrentState()->TypeId() == StateTypeId::EnterGame;
  }));
  EXPECT_EQ(window_.SkinReloads(), 1);
}

TEST_F(ApplyTest, AFailedLauncherPassCommitsNothingAndShowsNothing) {
  const FileSet newFiles = {{"a.txt", "new a"}, {"cef/libcef.so", "new web view"}};
  std::filesystem::create_directories(LauncherFile("a.txt"));  // a folder: the copy fails
  for (const auto& [name, content] : newFiles) WriteFile(UpdateFile(name), content);
  Map("_update_launcher_version_") = MapOf(newFiles);
  WriteFile(LauncherFile("tmp_launcher_version_map.txt"), VersionMapText("1.0.1", newFiles));

  Apply(StateMode::LauncherFiles);
  const Outcome outcome = Taken();
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.text, "Apply Failed");
  EXPECT_EQ(outcome.detail, "a.txt(Denied)");
  EXPECT_TRUE(context().cefUpdatePending.load());  // set as met, whatever the outcome
  EXPECT_FALSE(Exists(LauncherFile("launcher_version_map.txt")));
  EXPECT_TRUE(Exists(LauncherFile("tmp_launcher_version_map.txt")));
  EXPECT_FALSE(Exists(UpdateFile("cef_update.txt")));

  context().launcherUpdatePromptPending = false;  // only the error dialog is in question
  ProcessCurrent();
  EXPECT_EQ(Current().typeId, StateTypeId::EnterGame);
  PumpUi();
  EXPECT_TRUE(window_.Boxes().empty());
}

}  // namespace
}  // namespace updtest
