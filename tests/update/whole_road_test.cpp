// The whole road of the game's updates without a window, against the fake
// servers and the fake game: install N; update to N+1 with patched, whole
// and renamed files, the launcher ending in the middle of the apply and
// starting again; the game started with the map's md5; N+2 pre-downloaded
// from its own servers while the game runs, then installed with no file
// fetched again. And a game file held by the running game.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "apply_fixture.h"
#include "core/apply_list.h"
#include "core/json_text.h"
#include "core/md5.h"
#include "e2e/fake_game_record.h"
#include "support/temp_runtime_folder.h"
#include "update/apply_update_state.h"
#include "update/pre_download_state.h"

#ifdef UPDATE_TOOLS_DIR

namespace updtest {
namespace {

constexpr char kN[] = "1_0_1";
constexpr char kN1[] = "1_0_2";
constexpr char kN2[] = "1_0_3";

std::string FakeGameBytes() { return ReadFile(std::string(UPDATE_TOOLS_DIR) + "/fake_game"); }

// A build whose "QUIL.exe" is the fake game (what follows the program
// tells the versions apart), one file under a name the game reads from
// another place, and data files.
FileSet Build(int generation) {
  const auto seed = static_cast<uint32_t>(generation * 10);
  return {
      {"QUIL.exe", FakeGameBytes() + "generation " + std::to_string(generation)},
      {"QUIL_Data/level0.pak", dltest::MakeContent(150000 + static_cast<size_t>(generation), seed)},
      {"QUIL_Data/Managed/core.dll", dltest::MakeContent(7000, seed + 1)},
      {"QUIL_Data/Movie.usm", dltest::MakeContent(9000, seed + 2)},
      {"notes.txt", "always the same\n"},
  };
}

std::vector<std::string> Since(const std::vector<std::string>& log, size_t mark) {
  return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end());
}

// Regular files below a folder, as relative paths.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  if (!Exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  return files;
}

class WholeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("FAKE_GAME_RECORD", record_.c_str(), 1);
    harness_.context().fileRenameMap = {{"QUIL_Data/Movie.usm", "QUIL_Data/movie_alt.usm"}};
  }
  void TearDown() override {
    harness_.Stop();
    if (const pid_t game = GamePid(); game > 0) ::kill(game, SIGKILL);
    unsetenv("FAKE_GAME_RECORD");
    SetApplySliceForTesting(std::chrono::milliseconds(1000));
  }

  // The content servers' patches from one version's build to another's,
  // under base ("" for the game's servers) and that version's patch folder.
  void ServePatches(const std::string& base, const std::string& from, const FileSet& oldBuild,
                    const FileSet& newBuild, const std::vector<std::string>& names) {
    FileSet list;
    for (const std::string& name : names) {
      const std::string patch = MakePatch(oldBuild.at(name), newBuild.at(name));
      servers_.ServeFile(base + "patchs/" + from + "/" + name + ".patch", patch);
      list[name] = patch;
    }
    servers_.ServeFile(base + "patchs/" + from + "/patch_list.txt", VersionMapText(from, list));
  }
  void ExpectInstalled(const FileSet& build) {
    for (const auto& [name, content] : build) {
      std::string md5;
      int64_t size = 0;
      EXPECT_TRUE(FileMd5Hex(harness_.GameFile(name), md5, size)) << name;
      EXPECT_EQ(md5, dltest::Md5Of(content)) << name;
    }
  }
  StateTypeId CheckToPlay() {
    return harness_.RunChain([this] { harness_.context().StartGameCheck(true, false); });
  }
  pid_t GamePid() {
    const auto starts = e2etest::EventsOf(e2etest::ReadEvents(record_), "start");
    return starts.empty() ? -1 : static_cast<pid_t>(std::stol(starts.back()[1]));
  }
  std::vector<std::string> AppliedSoFar() {
    ApplyList list;
    ReadApplyList(harness_.LauncherFile("update/apply_list.txt"), list);
    return list.fileList;
  }

  testsupport::TempRuntimeFolder runtime_;
  FakeUpdateServers servers_;
  PipelineHarness harness_{servers_};
  std::string record_ = harness_.LauncherFile("game_record.txt");
};

TEST_F(WholeRoadTest, InstallUpdateThroughARestartPreDownloadAndUpdateAgain) {
  // --- version N, installed from nothing --------------------------------------
  const FileSet buildN = Build(1);
  servers_.ServeGame(kN, buildN);
  harness_.Start();
  ASSERT_TRUE(harness_.WaitForState(StateTypeId::EnterGame));
  ASSERT_EQ(harness_.RunGameCheck(), StateTypeId::EnterGame);
  ExpectInstalled(buildN);
  EXPECT_EQ(ReadFile(harness_.GameFile("QUIL_Data/movie_alt.usm")),
            buildN.at("QUIL_Data/Movie.usm"));

  // --- N+1: patched, whole and renamed files; the launcher ends mid-apply ---
  const FileSet buildN1 = Build(2);
  servers_.ServeGame(kN1, buildN1);
  ServePatches("", kN, buildN, buildN1,
               {"QUIL.exe", "QUIL_Data/Movie.usm", "QUIL_Data/level0.pak"});
  SetApplySliceForTesting(std::chrono::milliseconds(0));  // one file a tick
  harness_.context().StartGameCheck(false, true);
  ASSERT_TRUE(harness_.StepUntil([this] { return AppliedSoFar().size() >= 2; }));
  harness_.Stop();
  SetApplySliceForTesting(std::chrono::milliseconds(1000));
  const std::vector<std::string> applied = AppliedSoFar();
  ASSERT_LT(applied.size(), 4u);  // of the four files that changed
  EXPECT_EQ(ReadFile(harness_.GameFile("version_map.txt")), VersionMapText(kN, buildN));
  EXPECT_EQ(ReadFile(harness_.GameFile(applied.front())), buildN1.at(applied.front()));

  harness_.Start();
  ASSERT_TRUE(harness_.WaitForState(StateTypeId::EnterGame));
  const size_t mark = servers_.Log().size();
  ASSERT_EQ(CheckToPlay(), StateTypeId::EnterGame);
  // What the first run placed is not fetched again (the game program's
  // patch is asked for once anyway: the probe of the patch extension).
  const std::vector<std::string> afterRestart = Since(servers_.Log(), mark);
  for (const std::string& name : applied) {
    const std::string whole = "cdn/" + name;
    const std::string patch = "cdn/patchs/" + std::string(kN) + "/" + name + ".patch";
    EXPECT_EQ(std::count(afterRestart.begin(), afterRestart.end(), whole), 0) << name;
    EXPECT_EQ(std::count(afterRestart.begin(), afterRestart.end(), patch),
              name == "QUIL.exe" ? 1 : 0)
        << name;
  }
  ExpectInstalled(buildN1);
  EXPECT_EQ(ReadFile(harness_.GameFile("QUIL_Data/movie_alt.usm")),
            buildN1.at("QUIL_Data/Movie.usm"));
  const std::string mapText = VersionMapText(kN1, buildN1);
  EXPECT_EQ(ReadFile(harness_.GameFile("version_map.txt")), mapText);
  EXPECT_FALSE(Exists(harness_.GameFile("tmp_version_map.txt")));
  EXPECT_EQ(FilesBelow(harness_.LauncherFile("update")), std::vector<std::string>{});

  // The game was started in its folder with the map's md5.
  ASSERT_TRUE(e2etest::WaitForEvent(record_, {"ready"}));
  const auto events = e2etest::ReadEvents(record_);
  EXPECT_EQ(e2etest::EventsOf(events, "cwd").back()[1],
            std::filesystem::canonical(harness_.gameFolder()).string());
  const auto args = e2etest::GameArgs(events);
  EXPECT_NE(std::find(args.begin(), args.end(), dltest::Md5Of(mapText)), args.end());

  // --- N+2 from its own servers while the game runs -----------------------
  const FileSet buildN2 = Build(3);
  const std::string next = "n2/";
  servers_.ServeFile(next + "version_map.txt", VersionMapText(kN2, buildN2));
  for (const auto& [name, content] : buildN2) servers_.ServeFile(next + name, content);
  ServePatches(next, kN1, buildN1, buildN2, {"QUIL.exe", "QUIL_Data/level0.pak"});
  Json::Value others(Json::objectValue);
  others["DlcAddr"] = servers_.Base("cdn");
  others["PatchOption"] = 2;
  others["PreDlcAddr"] = servers_.Base("pre") + next;
  Json::Value gate(Json::objectValue);
  gate["DlcAddr"] = servers_.Base("cdn");
  gate["Others"] = JsonToCompactText(others);
  servers_.SetGateReply(JsonToStyledText(gate));
  harness_.context().preDownloadWanted = true;
  harness_.context().StartPreDownload();
  const std::string folder = harness_.LauncherFile("update/predownload/") + kN2;
  ASSERT_TRUE(harness_.StepUntil([&] {
    return !harness_.context().preDownloadStateView.Read().present &&
           Exists(folder + "/predownload_version_map.txt");
  }));
  EXPECT_TRUE(::kill(GamePid(), 0) == 0);  // the game ran throughout

  // --- N+2 installed from the pre-download: nothing is fetched again -------
  servers_.ServeGame(kN2, buildN2);
  ServePatches("", kN1, buildN1, buildN2, {"QUIL.exe", "QUIL_Data/level0.pak"});
  const size_t beforeN2 = servers_.Log().size();
  ASSERT_EQ(harness_.RunGameCheck(), StateTypeId::EnterGame);
  EXPECT_EQ(Since(servers_.Log(), beforeN2),
            (std::vector<std::string>{"gate/get/urls", "cdn/version_map.txt",
                                      std::string("cdn/patchs/") + kN1 + "/patch_list.txt",
                                      std::string("cdn/patchs/") + kN1 + "/QUIL.exe.patch"}));
  ExpectInstalled(buildN2);
  // The running game held its program; it runs from the game folder, so it
  // was ended to let the new one in.
  const std::string trace = ReadFile(harness_.LauncherFile("save/dltrace.log"));
  EXPECT_NE(trace.find("apply move failed file=QUIL.exe;attempt=3;err=32"), std::string::npos);
}

}  // namespace
}  // namespace updtest

#endif  // UPDATE_TOOLS_DIR
