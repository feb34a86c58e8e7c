// The game chain against the fake servers: a first install from nothing,
// a check that finds nothing to do, and a download interrupted by the
// launcher's end and resumed from its side file at the next start.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/files/md5.h"
#include "download/resume_cfg.h"
#include "pipeline_harness.h"

namespace updtest {
namespace {

constexpr char kVersion[] = "10076_3_1";

std::vector<std::string> Since(const std::vector<std::string>& log, size_t mark) {
  return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end());
}

// The launcher chain at start finds no launcher map on the servers and rests.
void StartAndRest(PipelineHarness& harness) {
  harness.Start();
  ASSERT_TRUE(harness.WaitForState(StateTypeId::EnterGame));
}

void ExpectInstalled(const PipelineHarness& harness, const FileSet& build) {
  for (const auto& [name, content] : build) {
    std::string md5;
    int64_t size = 0;
    EXPECT_TRUE(FileMd5Hex(harness.GameFile(name), md5, size)) << name;
    EXPECT_EQ(md5, dltest::Md5Of(content)) << name;
  }
}

TEST(GameChainTest, AFirstInstallPlacesEveryFileAndTheNextCheckOnlyAsks) {
  FakeUpdateServers servers;
  const FileSet build = GameBuild(7);
  servers.ServeGame(kVersion, build);
  PipelineHarness harness(servers);
  StartAndRest(harness);

  size_t mark = servers.Log().size();
  EXPECT_EQ(harness.RunGameCheck(), StateTypeId::EnterGame);
  std::vector<std::string> log = Since(servers.Log(), mark);
  ASSERT_EQ(log.size(), 3 + build.size());
  // No version is installed: no patch list, and the probe looks under an
  // empty version folder.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            (std::vector<std::string>{"gate/get/urls", "cdn/version_map.txt",
                                      "cdn/patchs//QUIL.exe.patch"}));
  std::sort(log.begin() + 3, log.end());
  std::vector<std::string> files;
  for (const auto& [name, content] : build) files.push_back("cdn/" + name);
  EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()), files);
  EXPECT_EQ(servers.RequestsTo("gate").back().query.find("key=WIN10TW_&"), 0u);

  ExpectInstalled(harness, build);
  EXPECT_EQ(ReadFile(harness.GameFile("version_map.txt")), VersionMapText(kVersion, build));
  EXPECT_FALSE(Exists(harness.GameFile("tmp_version_map.txt")));
  EXPECT_FALSE(Exists(harness.LauncherFile("update/apply_list.txt")));
  EXPECT_EQ(harness.context().localGameVersion.Get(), kVersion);

  mark = servers.Log().size();
  EXPECT_EQ(harness.RunGameCheck(), StateTypeId::EnterGame);
  EXPECT_EQ(Since(servers.Log(), mark),
            (std::vector<std::string>{"gate/get/urls", "cdn/version_map.txt"}));
  EXPECT_EQ(servers.RequestsTo("gate").back().query.find(std::string("key=WIN10TW_") + kVersion),
            0u);
}

TEST(GameChainTest, AGateReplyWithTheMapSkipsItsRequestAndSetsTheVersions) {
  FakeUpdateServers servers;
  const FileSet build = GameBuild(8);
  servers.ServeGame(kVersion, build);
  servers.SetGateReply(servers.GateReply(true));
  PipelineHarness harness(servers);
  StartAndRest(harness);
  const size_t mark = servers.Log().size();
  EXPECT_EQ(harness.RunGameCheck(), StateTypeId::EnterGame);
  const std::vector<std::string> log = Since(servers.Log(), mark);
  EXPECT_EQ(std::count(log.begin(), log.end(), "cdn/version_map.txt"), 0);
  ExpectInstalled(harness, build);
  EXPECT_EQ(harness.context().downloadGameVersion.Get(), kVersion);
}

TEST(GameChainTest, AnInterruptedDownloadResumesFromItsSideFile) {
  FakeUpdateServers servers;
  const FileSet build = GameBuild(9, 1500000);
  servers.ServeGame(kVersion, build);
  PipelineHarness harness(servers);
  StartAndRest(harness);

  // The content server slows to a trickle mid-file; the launcher ends
  // while the transfer is inside its one chunk.
  servers.SetFaults("cdn", {.throttle = 200000});
  harness.context().StartGameCheck(false, true);
  const std::string partial = harness.LauncherFile("update/QUIL_Data/big.pak");
  const std::string md5 = dltest::Md5Of(build.at("QUIL_Data/big.pak"));
  std::vector<ChunkInfo> saved;
  ASSERT_TRUE(harness.StepUntil([&] {
    saved.clear();
    return LoadResumeCfg(partial, md5, saved) == ResumeCfgLoad::Open && saved.size() == 1 &&
           saved[0].begin > 0;
  }));
  harness.Stop();
  saved.clear();
  ASSERT_EQ(LoadResumeCfg(partial, md5, saved), ResumeCfgLoad::Open);
  ASSERT_LT(saved[0].begin, 1500000);

  servers.SetFaults("cdn", {});
  StartAndRest(harness);
  const size_t before = servers.RequestsTo("cdn").size();
  EXPECT_EQ(harness.RunGameCheck(), StateTypeId::EnterGame);
  std::vector<std::string> ranges;
  const auto requests = servers.RequestsTo("cdn");
  for (size_t i = before; i < requests.size(); ++i) {
    if (requests[i].path == "/cdn/QUIL_Data/big.pak") ranges.push_back(requests[i].range);
  }
  EXPECT_EQ(ranges,
            (std::vector<std::string>{"bytes=" + std::to_string(saved[0].begin) + "-1499999"}));
  ExpectInstalled(harness, build);
  EXPECT_FALSE(Exists(partial + ".cfg"));
}

}  // namespace
}  // namespace updtest
