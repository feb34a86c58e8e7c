// Hostile content servers against a real launcher process (the update
// driver): a map that claims a file of no bytes or fewer, a patch whose
// container claims 4 GiB, and a server that drips a byte at a time.
#include <gtest/gtest.h>
#include <json/value.h>

#include <chrono>
#include <filesystem>

#include "apply_fixture.h"
#include "core/files/md5.h"
#include "core/scratch_folder.h"
#include "core/text/json_text.h"
#include "support/child_process.h"
#include "support/temp_runtime_folder.h"

namespace updtest {
namespace {

constexpr char kN[] = "1_0_1";
constexpr char kN1[] = "1_0_2";

class HostileRepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "save");
    std::filesystem::create_directories(folder_ / "game");
    UseContentServers({"cdn"});
  }

  void UseContentServers(std::initializer_list<const char*> prefixes) {
    Json::Value setting(Json::objectValue);
    setting["GateURLs"].append(servers_.Base("gate"));
    for (const char* prefix : prefixes) setting["DlcURLs"].append(servers_.Base(prefix));
    setting["TrackURL"] = servers_.Base("track") + "track/json_track";
    setting["AttributionURL"] = servers_.Base("adjust") + "v1/adjust";
    setting["PublicIpURL"] = servers_.Base("echo") + "ip";
    WriteFile(folder_ / "save/setting.json", JsonToStyledText(setting));
  }

  // One run of the driver to its end: the exit code, the peak memory.
  struct Run {
    std::optional<int> code;
    long peakMemoryKiB = 0;
    std::chrono::steady_clock::duration took{};
  };
  Run RunDriver(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {UPDATE_DRIVER, folder_.path()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const auto start = std::chrono::steady_clock::now();
    testsupport::ChildProcess driver(argv, folder_.path());
    Run run;
    run.code = driver.WaitForExit(std::chrono::seconds(60));
    run.peakMemoryKiB = driver.peakMemoryKiB();
    run.took = std::chrono::steady_clock::now() - start;
    return run;
  }

  void Install(const FileSet& build) {
    servers_.ServeGame(kN, build);
    ASSERT_EQ(RunDriver().code, 0);
    ExpectInstalled(build);
  }
  void ExpectInstalled(const FileSet& build) {
    for (const auto& [name, content] : build) {
      EXPECT_EQ(ReadFile(GameFile(name)), content) << name;
    }
  }
  size_t FetchesOf(const std::string& path) const {
    size_t count = 0;
    for (const std::string& logged : servers_.Log()) count += logged == "cdn/" + path ? 1 : 0;
    return count;
  }
  std::string GameFile(const std::string& name) const { return folder_ / ("game/" + name); }

  testsupport::TempRuntimeFolder runtime_;
  FakeUpdateServers servers_{ServerKind::Http};
  coretest::ScratchFolder folder_;
};

TEST_F(HostileRepliesTest, AMapClaimingAnEmptyOrNegativeFileIsRefusedAndNothingIsEmptied) {
  const FileSet buildN = GameBuild(10);
  Install(buildN);
  const std::string installedMap = ReadFile(GameFile("version_map.txt"));

  const FileSet buildN1 = GameBuild(20);
  const struct {
    const char* label;
    int size;
  } cases[] = {{"negative", -1}, {"empty with the md5 of content", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    servers_.ServeGame(kN1, buildN1);
    Json::Value map;
    std::string errors;
    ASSERT_TRUE(ParseJsonText(VersionMapText(kN1, buildN1), map, errors));
    map["QUIL.exe"]["size"] = c.size;
    servers_.ServeFile("version_map.txt", JsonToStyledText(map));
    const size_t fetchesBefore = FetchesOf("QUIL.exe");

    EXPECT_EQ(RunDriver().code, 1);  // the game check ends in its error state
    ExpectInstalled(buildN);
    EXPECT_EQ(ReadFile(GameFile("version_map.txt")), installedMap);
    EXPECT_FALSE(Exists(GameFile("tmp_version_map.txt")));
    EXPECT_EQ(FetchesOf("QUIL.exe"), fetchesBefore);
    EXPECT_FALSE(Exists(folder_ / "update/QUIL.exe"));
  }
}

// The in-memory patcher (patch option 1) on a patch whose container claims
// 0xFFFFF000 unpacked bytes: refused, and the run's memory stays small.
TEST_F(HostileRepliesTest, APatchClaimingFourGigabytesIsRefusedWithoutTakingThem) {
  Json::Value others(Json::objectValue);
  others["DlcAddr"].append(servers_.Base("cdn"));
  others["PatchOption"] = 1;
  Json::Value gate(Json::objectValue);
  gate["DlcAddr"].append(servers_.Base("cdn"));
  gate["Others"] = JsonToCompactText(others);
  servers_.SetGateReply(JsonToStyledText(gate));

  const FileSet buildN = GameBuild(10);
  Install(buildN);
  FileSet buildN1 = buildN;
  buildN1["QUIL.exe"] = dltest::MakeContent(26000, 21);
  servers_.ServeGame(kN1, buildN1);
  std::string patch = MakePatch(buildN.at("QUIL.exe"), buildN1.at("QUIL.exe"));
  for (int i = 0; i < 4; ++i) patch[i] = static_cast<char>((0xFFFFF000u >> (8 * i)) & 0xff);
  servers_.ServeFile(std::string("patchs/") + kN + "/QUIL.exe.patch", patch);
  servers_.ServeFile(std::string("patchs/") + kN + "/patch_list.txt",
                     VersionMapText(kN, {{"QUIL.exe", patch}}));

  const Run run = RunDriver();
  EXPECT_EQ(run.code, 1);  // the apply names the file as failed
  // The probe for the patch format, then the fetch.
  EXPECT_EQ(FetchesOf(std::string("patchs/") + kN + "/QUIL.exe.patch"), 2u);
  EXPECT_EQ(ReadFile(GameFile("QUIL.exe")), buildN.at("QUIL.exe"));
  // Far below the claim, with room for a sanitizer's own memory.
  EXPECT_LT(run.peakMemoryKiB, 1024 * 1024);
  std::printf("peak memory of the run: %ld KiB\n", run.peakMemoryKiB);
}

TEST_F(HostileRepliesTest, AServerThatDripsAByteAtATimeIsLeftForTheNextAddress) {
  UseContentServers({"drip", "cdn"});
  servers_.SetFaults("drip", {.drip = true});
  const FileSet build = GameBuild(10);
  servers_.ServeGame(kN, build);
  // Three tries of a three-second stall limit on the dripping server.
  const Run run = RunDriver({"3"});
  EXPECT_EQ(run.code, 0);
  ExpectInstalled(build);
  EXPECT_LT(run.took, std::chrono::seconds(30));
  const auto ranges = [this](const char* prefix) {
    size_t count = 0;
    for (const dltest::RecordedRequest& request : servers_.RequestsTo(prefix)) {
      count += request.range.empty() || request.range == "bytes=0-0" ? 0 : 1;
    }
    return count;
  };
  // Three tries each at most (a file of a few bytes may finish there); the
  // rest came from the next address.
  EXPECT_LE(ranges("drip"), 3 * build.size());
  EXPECT_GE(ranges("cdn"), build.size() - 1);
  servers_.server().ReleaseStalls();
}

}  // namespace
}  // namespace updtest
