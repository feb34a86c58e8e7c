// The launcher's own chain at start, against the fake servers: its requests
// in order, the plain files copied, the skin package reloaded, the files
// the running launcher cannot replace left for the hand-over, and the chain
// resting in EnterGameState.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/context/window_messages.h"
#include "pipeline_harness.h"

namespace updtest {
namespace {

const FileSet kOldLauncher = {
    {"launcher.exe", "old launcher"},
    {"resources.zip", "old skin package"},
    {"config/links.json", "{\"old\": true}"},
    {"unchanged.txt", "the same in both"},
};
const FileSet kNewLauncher = {
    {"launcher.exe", "new launcher"},
    {"resources.zip", "new skin package"},
    {"config/links.json", "{\"new\": true}"},
    {"unchanged.txt", "the same in both"},
};

TEST(LauncherChainTest, UpdatesTheLauncherFilesAtStart) {
  FakeUpdateServers servers;
  servers.ServeLauncher("1.0.1", kNewLauncher);
  // Patches from 1.0.0 exist, none for these files: all come whole.
  servers.ServeFile("patchs/1_0_0/patch_list.txt", VersionMapText("1.0.0", {{"other.dll", "x"}}));
  PipelineHarness harness(servers);
  for (const auto& [name, content] : kOldLauncher) WriteFile(harness.LauncherFile(name), content);
  WriteFile(harness.LauncherFile("launcher_version_map.txt"),
            VersionMapText("1.0.0", kOldLauncher));

  harness.Start();
  ASSERT_TRUE(harness.WaitForState(StateTypeId::EnterGame));

  std::vector<std::string> log = servers.Log();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"echo/ip", "gate/get/urls", "cdn/launcher_version_map.txt",
                                      "cdn/patchs/1_0_0/patch_list.txt"}));
  // The files go over a pool of transfers, so their order is open.
  std::sort(log.begin() + 4, log.end());
  EXPECT_EQ(
      std::vector<std::string>(log.begin() + 4, log.end()),
      (std::vector<std::string>{"cdn/config/links.json", "cdn/launcher.exe", "cdn/resources.zip"}));

  EXPECT_EQ(ReadFile(harness.LauncherFile("config/links.json")), "{\"new\": true}");
  EXPECT_EQ(ReadFile(harness.LauncherFile("resources.zip")), "new skin package");
  EXPECT_EQ(ReadFile(harness.LauncherFile("launcher.exe")), "old launcher");
  EXPECT_EQ(ReadFile(harness.LauncherFile("update/launcher.exe")), "new launcher");
  EXPECT_FALSE(Exists(harness.LauncherFile("update/config/links.json")));
  EXPECT_TRUE(harness.context().launcherExeUpdatePending.load());
  EXPECT_EQ(harness.window().SkinReloads(), 1);
  EXPECT_EQ(ReadFile(harness.LauncherFile("launcher_version_map.txt")),
            VersionMapText("1.0.1", kNewLauncher));
  EXPECT_FALSE(Exists(harness.LauncherFile("tmp_launcher_version_map.txt")));
  EXPECT_EQ(harness.context().launcherVersion.Get(), "1.0.1");
  EXPECT_EQ(harness.context().publicIp.Get(), "203.0.113.9");
  EXPECT_FALSE(harness.window().SentOf(LM_STATE_CHANGED).empty());
}

// The map committed before a hand-over records the web-view file and font
// as they were installed then; once the hand-over placed the new ones, the
// next start sees them in place and fetches neither again.
TEST(LauncherChainTest, AWebViewFileOrFontTheHandOverPlacedIsNotFetchedAgain) {
  const FileSet served = {{"cef/libcef.so", "new web view"},
                          {"LomaN.ttf", "new font"},
                          {"unchanged.txt", "the same in both"}};
  const FileSet committed = {{"cef/libcef.so", "old web view"},
                             {"LomaN.ttf", "old font"},
                             {"unchanged.txt", "the same in both"}};
  FakeUpdateServers servers;
  servers.ServeLauncher("1.0.1", served);
  PipelineHarness harness(servers);
  for (const auto& [name, content] : served) WriteFile(harness.LauncherFile(name), content);
  WriteFile(harness.LauncherFile("launcher_version_map.txt"), VersionMapText("1.0.1", committed));

  harness.Start();
  ASSERT_TRUE(harness.WaitForState(StateTypeId::EnterGame));
  for (const std::string& request : servers.Log()) {
    EXPECT_NE(request, "cdn/cef/libcef.so");
    EXPECT_NE(request, "cdn/LomaN.ttf");
  }
  EXPECT_FALSE(harness.context().cefUpdatePending.load());
  EXPECT_FALSE(harness.context().fontUpdatePending.load());
  EXPECT_EQ(ReadFile(harness.LauncherFile("launcher_version_map.txt")),
            VersionMapText("1.0.1", served));
}

}  // namespace
}  // namespace updtest
