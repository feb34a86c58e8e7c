// The gate and patch request paths and the two shared reply readers.
#include "update/gate_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/context/launcher_context.h"
#include "core/machine/device_id.h"

namespace updtest {
namespace {

// The launcher context is one object for the whole process, so it is reset on both sides of each
// test to keep overrides and versions from leaking.
class GatePathTest : public ::testing::Test {
 protected:
  void SetUp() override { LauncherContext::ResetForTesting(); }
  void TearDown() override { LauncherContext::ResetForTesting(); }

  static std::string Udid() {
    // White space is stripped here because the built paths are expected to carry the id without
    // it. The cast matters: isspace is undefined for negative char values.
    std::string udid = ComputeUdid();
    udid.erase(
        std::remove_if(udid.begin(), udid.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
        udid.end());
    return udid;
  }
};

// An override replaces the whole key, prefix included: " QA key\r\n\t2 " becomes "QAkey2" although
// a version is installed. Without one, the key is "WIN10TW_" plus the version, which may be empty.
TEST_F(GatePathTest, KeyFromTheOverridesOrTheInstalledVersionWithoutWhiteSpace) {
  const struct {
    std::string gateKey;
    std::string gameVersion;
    bool qa;
    std::string expected;
  } cases[] = {
      {"", "", false, "get/urls?key=WIN10TW_&udid="},
      {"", "10076_3_1", false, "get/urls?key=WIN10TW_10076_3_1&udid="},
      {" QA key\r\n\t2 ", "10076_3_1", false, "get/urls?key=QAkey2&udid="},
      {"", "1_2_3", true, "get/urls?key=WIN10TW_1_2_3&udid="},
  };
  for (const auto& c : cases) {
    LauncherContext& context = LauncherContext::Instance();
    // The context is not reset between rows, so each row sets all three inputs, including empty
    // ones.
    context.overrides.gateKey = c.gateKey;
    context.overrides.qaGate = c.qa;
    context.localGameVersion.Set(c.gameVersion);
    EXPECT_EQ(BuildGatePath(), c.expected + Udid() + (c.qa ? "&is_qa=true" : "")) << c.gateKey;
  }
  // The QA flag and version of the last row are still set here, which shows that neither reaches
  // this path.
  EXPECT_EQ(BuildPreDownloadPath(), "pre_download?channel=TW&udid=" + Udid());
}

TEST_F(GatePathTest, PatchFolderOfTheInstalledVersion) {
  LauncherContext& context = LauncherContext::Instance();
  context.localGameVersion.Set("10076_3_1");
  // A state with empty steps is enough to call BuildPatchPath for either mode without running a
  // chain.
  struct Probe : State {
    using State::State;
    void Enter(State*) override {}
    void Process() override {}
    void Exit(State*) override {}
  };
  // The launcher version is not set before this call, so "1_0_0" comes from the reset context.
  // Dots turn into underscores, as 2.10.3 giving "2_10_3" shows below.
  EXPECT_EQ(Probe(StateMode::LauncherFiles).BuildPatchPath("patch_list.txt"),
            "patchs/1_0_0/patch_list.txt");
  EXPECT_EQ(Probe(StateMode::GameFiles).BuildPatchPath("QUIL.exe.patch"),
            "patchs/10076_3_1/QUIL.exe.patch");
  context.launcherVersion.Set("2.10.3");
  // With no game installed the version folder is empty, and the double slash is the expected
  // result.
  context.localGameVersion.Set("");
  EXPECT_EQ(Probe(StateMode::LauncherFiles).BuildPatchPath("a"), "patchs/2_10_3/a");
  EXPECT_EQ(Probe(StateMode::GameFiles).BuildPatchPath("a"), "patchs//a");
}

using List = std::vector<std::string>;

TEST(ParseDlcAddrTest, ReadsContentAndPreDownloadServers) {
  const struct {
    std::string reply;
    bool ok;
    List addresses;
    List preDownload;
    std::string error;
  } cases[] = {
      {R"({"DlcAddr": "https://a/"})", true, {"https://a/"}, {}, ""},
      {R"({"DlcAddr": ["https://a/", 5, "https://b/"],
          "Others": "{\"PreDlcAddr\": [\"https://p/\"]}"})",
       true,
       {"https://a/", "https://b/"},
       {"https://p/"},
       ""},
      {R"({"DlcAddr": ["x"], "Others": "not json"})", true, {"x"}, {}, ""},
      {R"({"DlcAddr": ["x"], "Others": {"PreDlcAddr": "p"}})", true, {"x"}, {}, ""},
      {R"({"DlcAddr": []})", false, {}, {}, "Get DlcAddr failed"},
      {R"({"DlcAddr": {"a": "b"}})", false, {}, {}, "Get DlcAddr failed"},
      {R"({"DlcAddr": null})", false, {}, {}, "Get DlcAddr failed"},
      {R"(["DlcAddr"])", false, {}, {}, "Get DlcAddr failed"},
  };
  for (const auto& c : cases) {
    // Both lists start with an old entry, so a row passes only if the call replaces or empties
    // them, on failure too. The number 5 among the addresses is skipped without failing the reply.
    List addresses{"stale"}, preDownload{"stale"};
    std::string error;
    EXPECT_EQ(ParseDlcAddr(c.reply, addresses, preDownload, error, true), c.ok) << c.reply;
    EXPECT_EQ(addresses, c.addresses) << c.reply;
    EXPECT_EQ(preDownload, c.preDownload) << c.reply;
    if (!c.ok) {
      EXPECT_EQ(error, c.error) << c.reply;
    }
  }
  List addresses, preDownload{"kept"};
  std::string error;
  EXPECT_TRUE(ParseDlcAddr(R"({"DlcAddr": "a", "Others": "{\"PreDlcAddr\": \"p\"}"})", addresses,
                           preDownload, error, false));
  EXPECT_EQ(preDownload, List{"kept"});  // not asked for
  // Broken JSON must leave some message, but its wording is not pinned as it is for a missing
  // address list.
  EXPECT_FALSE(ParseDlcAddr("{oops", addresses, preDownload, error, true));
  EXPECT_FALSE(error.empty());
}

// The first "info" entry must be a string holding JSON of its own; an object in that place fails,
// and later entries are not read.
TEST(ParseTwPcAddrTest, ReadsTheServersFromTheFirstInfoText) {
  const struct {
    std::string reply;
    bool ok;
    List addresses;
  } cases[] = {
      {R"({"info": ["{\"TW_pc_addr\": [\"https://p/\", \"https://q/\"]}", "ignored"]})",
       true,
       {"https://p/", "https://q/"}},
      {R"({"info": "{\"TW_pc_addr\": \"https://p/\"}"})", true, {"https://p/"}},
      {R"({"info": []})", false, {}},
      {R"({"info": ["{\"TW_pc_addr\": []}"]})", false, {}},
      {R"({"info": ["not json"]})", false, {}},
      {R"({"info": [{"TW_pc_addr": "p"}]})", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    List addresses{"stale"};
    std::string error;
    EXPECT_EQ(ParseTwPcAddr(c.reply, addresses, error), c.ok) << c.reply;
    EXPECT_EQ(addresses, c.addresses) << c.reply;
  }
}

}  // namespace
}  // namespace updtest
