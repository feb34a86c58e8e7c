// A real launcher process killed in the middle of a game apply and started
// again: the update from N to N+1 (patched, whole and renamed files)
// completes, the map is the served one and no work file is left.
#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "apply_fixture.h"
#include "core/files/md5.h"
#include "core/scratch_folder.h"
#include "core/text/json_text.h"
#include "core/versions/apply_list.h"
#include "support/child_process.h"
#include "support/temp_runtime_folder.h"

namespace updtest {
namespace {

// The driver runs three times over one scratch folder: a clean install of the older build, an
// update that is killed partway, and a restart that must finish it. What carries over between runs
// is on disk, in the game and update folders, so the test follows progress from outside by reading
// the apply list the driver writes there. The fake servers live in the test process and outlast
// each driver, so their request log spans all three runs.
constexpr char kN[] = "1_0_1";
constexpr char kN1[] = "1_0_2";

// Seeds step by ten and the offsets stop at 3, so generation 1 uses 10 to 13 and generation 2 uses
// 20 to 23, with no seed shared. Since notes.txt is identical in both, exactly four files change,
// which is the count the kill window relies on.
FileSet Build(int generation) {
  const auto seed = static_cast<uint32_t>(generation * 10);
  return {
      {"QUIL.exe", dltest::MakeContent(20000 + static_cast<size_t>(generation), seed)},
      {"QUIL_Data/level0.pak",
       dltest::MakeContent(150000 + static_cast<size_t>(generation), seed + 1)},
      {"QUIL_Data/Managed/core.dll", dltest::MakeContent(7000, seed + 2)},
      {"QUIL_Data/Movie.usm", dltest::MakeContent(9000, seed + 3)},
      {"notes.txt", "always the same\n"},
  };
}

class KillApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "save");
    std::filesystem::create_directories(folder_ / "game");
    Json::Value setting(Json::objectValue);
    setting["GateURLs"].append(servers_.Base("gate"));
    setting["DlcURLs"].append(servers_.Base("cdn"));
    setting["TrackURL"] = servers_.Base("track") + "track/json_track";
    setting["AttributionURL"] = servers_.Base("adjust") + "v1/adjust";
    setting["PublicIpURL"] = servers_.Base("echo") + "ip";
    WriteFile(folder_ / "save/setting.json", JsonToStyledText(setting));
  }

  std::unique_ptr<testsupport::ChildProcess> StartDriver() {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{UPDATE_DRIVER, folder_.path()}, folder_.path());
  }
  std::string GameFile(const std::string& name) const { return folder_ / ("game/" + name); }
  // Read from disk afresh on each call, because the list belongs to another process and grows
  // while the test polls it.
  std::vector<std::string> AppliedSoFar() const {
    ApplyList list;
    ReadApplyList(folder_ / "update/apply_list.txt", list);
    return list.fileList;
  }
  // Comparing digests keeps a failure message short even for the 150000-byte file.
  void ExpectInstalled(const FileSet& build) {
    for (const auto& [name, content] : build) {
      std::string md5;
      int64_t size = 0;
      EXPECT_TRUE(FileMd5Hex(GameFile(name), md5, size)) << name;
      EXPECT_EQ(md5, dltest::Md5Of(content)) << name;
    }
  }

  testsupport::TempRuntimeFolder runtime_;
  FakeUpdateServers servers_{ServerKind::Http};
  coretest::ScratchFolder folder_;
};

TEST_F(KillApplyTest, AnApplyKilledMidwayCompletesWhenTheLauncherStartsAgain) {
  // Version N, installed by a first run.
  const FileSet buildN = Build(1);
  servers_.ServeGame(kN, buildN);
  ASSERT_EQ(StartDriver()->WaitForExit(std::chrono::seconds(30)), 0);
  ExpectInstalled(buildN);

  // N+1: three patched files (one renamed) and one whole.
  const FileSet buildN1 = Build(2);
  servers_.ServeGame(kN1, buildN1);
  // Holds the patch bytes under the target file's name, so the patch list describes the patches
  // rather than the files they produce. core.dll gets no entry and has to arrive whole.
  FileSet patches;
  for (const char* name : {"QUIL.exe", "QUIL_Data/Movie.usm", "QUIL_Data/level0.pak"}) {
    const std::string patch = MakePatch(buildN.at(name), buildN1.at(name));
    servers_.ServeFile(std::string("patchs/") + kN + "/" + name + ".patch", patch);
    patches[name] = patch;
  }
  servers_.ServeFile(std::string("patchs/") + kN + "/patch_list.txt", VersionMapText(kN, patches));

  auto first = StartDriver();
  ASSERT_TRUE(first->started());
  // Four files change; the driver waits between two of them.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        // One read serves both bounds. At 0 there would be nothing to resume, and at 4 nothing
        // left to apply, so only 1 to 3 will do.
        const size_t applied = AppliedSoFar().size();
        return applied >= 1 && applied < 4;
      },
      std::chrono::seconds(30)));
  // SIGKILL cannot be caught, so the driver gets no chance to tidy up or save its progress.
  first->Signal(SIGKILL);
  first->WaitForExit(std::chrono::seconds(5));
  ASSERT_EQ(first->signalled(), SIGKILL);
  // Read again once the process has ended, since another file may have been applied between the
  // last poll and the kill.
  const std::vector<std::string> applied = AppliedSoFar();
  ASSERT_GE(applied.size(), 1u);
  ASSERT_LT(applied.size(), 4u);
  // A half-applied update must still show the old map, while the first listed file already has its
  // new content.
  EXPECT_EQ(ReadFile(GameFile("version_map.txt")), VersionMapText(kN, buildN));
  EXPECT_EQ(ReadFile(GameFile(applied.front())), buildN1.at(applied.front()));

  EXPECT_EQ(StartDriver()->WaitForExit(std::chrono::seconds(30)), 0);
  ExpectInstalled(buildN1);
  EXPECT_EQ(ReadFile(GameFile("QUIL_Data/movie_alt.usm")), buildN1.at("QUIL_Data/Movie.usm"));
  EXPECT_EQ(ReadFile(GameFile("version_map.txt")), VersionMapText(kN1, buildN1));
  EXPECT_FALSE(Exists(GameFile("tmp_version_map.txt")));
  EXPECT_FALSE(Exists(folder_ / "update/apply_list.txt"));
  std::vector<std::string> leftovers;
  // The directory iterator throws on a missing folder, and a removed update folder is a valid
  // outcome. Empty directories may stay; only regular files count as leftovers.
  if (Exists(folder_ / "update")) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "update")) {
      if (entry.is_regular_file()) leftovers.push_back(entry.path().string());
    }
  }
  EXPECT_EQ(leftovers, std::vector<std::string>{});
  // The patched files came through their patches.
  const std::vector<std::string> log = servers_.Log();
  // A patch fetched before the kill counts too, as the log covers both update runs.
  for (const auto& [name, patch] : patches) {
    const std::string path = std::string("cdn/patchs/") + kN + "/" + name + ".patch";
    EXPECT_NE(std::find(log.begin(), log.end(), path), log.end()) << name;
  }
}

}  // namespace
}  // namespace updtest
