// The real launcher asked to exit through its main window, or by SIGTERM,
// while it patches a large file of its own: it ends at once and in order,
// and the next run completes the update with every file as served.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "apply_fixture.h"
#include "core/context/window_messages.h"
#include "core/files/md5.h"
#include "core/text/json_text.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_queries.h"
#include "support/child_process.h"
#include "support/temp_runtime_folder.h"

namespace updtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr size_t kBigSize = size_t{192} << 20;

// Version v: the real program and one large file that a patch turns from
// one version into the next (long runs of equal bytes, so the patch is
// small and the patching takes its time over the whole file).
FileSet Build(int v, const std::string& program) {
  std::string big(kBigSize, 'e');
  for (size_t at = 0; at < big.size(); at += 4096) big[at] = static_cast<char>('a' + v);
  return {{"launcher.exe", program}, {"launcher_data/big.pak", std::move(big)}};
}

// True while the process patches below folder: it holds a patch open and
// the output beside it, which has no name until it is whole.
bool PatchesIn(pid_t pid, const std::string& folder) {
  bool patch = false;
  bool output = false;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (error || !target.starts_with(folder + "/")) continue;
    (target.find(".patch") != std::string::npos ? patch : output) = true;
  }
  return patch && output;
}

// true: SIGTERM; false: LM_EXIT through the window table.
class QuitDuringPatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    program_ = ReadFile(UPDATE_LAUNCHER_EXE);
    fs::create_directories(folder_ + "/save");
    fs::copy_file(UPDATE_LAUNCHER_EXE, folder_ + "/launcher.exe");
    Json::Value setting(Json::objectValue);
    setting["GateURLs"].append(servers_.Base("gate"));
    setting["DlcURLs"].append(servers_.Base("cdn"));
    setting["TrackURL"] = servers_.Base("track") + "track/json_track";
    setting["AttributionURL"] = servers_.Base("adjust") + "v1/adjust";
    setting["PublicIpURL"] = servers_.Base("echo") + "ip";
    WriteFile(folder_ + "/save/setting.json", JsonToStyledText(setting));
  }
  void TearDown() override { fs::remove_all(root_); }

  std::unique_ptr<testsupport::ChildProcess> StartLauncher() {
    const std::string home = root_ + "/home";
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{folder_ + "/launcher.exe"}, folder_,
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + home,
                                 "XDG_CONFIG_HOME=" + home + "/.config",
                                 "XDG_DATA_HOME=" + home + "/.local/share", "DISPLAY="});
  }
  std::string InstalledMap() const { return ReadFile(folder_ + "/launcher_version_map.txt"); }
  bool Committed(const std::string& version, const FileSet& files) const {
    Json::Value map;
    std::string errors;
    return ParseJsonText(InstalledMap(), map, errors) &&
           map["version"]["md5"].asString() == version &&
           map["launcher_data/big.pak"]["md5"].asString() ==
               dltest::Md5Of(files.at("launcher_data/big.pak"));
  }
  // Runs the launcher until its map is the served one, then asks it to exit.
  void RunUntilCommitted(const std::string& version, const FileSet& files) {
    auto launcher = StartLauncher();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Committed(version, files); }, 120s));
    ExitThroughTheWindow(*launcher);
  }
  void ExitThroughTheWindow(testsupport::ChildProcess& launcher) {
    UserWindowTable table;
    WindowHandle window = kNoWindow;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
          window = FirstWindowMarkedWithOwnHandle(table, "_ZEB_LAUNCHER_TW");
          return window != kNoWindow;
        },
        30s));
    ASSERT_TRUE(table.PostMessage(window, LM_EXIT, 0, 0));
    EXPECT_EQ(launcher.WaitForExit(30s), std::optional<int>(0));
  }

  testsupport::TempRuntimeFolder runtime_;
  std::string root_ = runtime_.path() + "/root";
  std::string folder_ = root_ + "/launcher";
  std::string program_;
  FakeUpdateServers servers_{ServerKind::Http};
};

TEST_P(QuitDuringPatchTest, AnExitDuringAStreamingPatchEndsAtOnceAndTheNextRunCompletes) {
  const FileSet first = Build(1, program_);
  servers_.ServeLauncher("1.0.1", first);
  RunUntilCommitted("1.0.1", first);

  const FileSet second = Build(2, program_);
  servers_.ServeLauncher("1.0.2", second);
  const std::string patch =
      MakePatch(first.at("launcher_data/big.pak"), second.at("launcher_data/big.pak"));
  servers_.ServeFile("patchs/1_0_1/launcher_data/big.pak.patch", patch);
  servers_.ServeFile("patchs/1_0_1/patch_list.txt",
                     VersionMapText("1_0_1", {{"launcher_data/big.pak", patch}}));

  const size_t requestsBefore = servers_.RequestsTo("cdn").size();
  auto launcher = StartLauncher();
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return PatchesIn(launcher->pid(), folder_ + "/update"); }, 20s))
      << InstalledMap() << [&] {
           std::string log;
           for (auto& r : servers_.Log()) log += r + "\n";
           return log;
         }();
  UserWindowTable table;
  const WindowHandle window = FirstWindowMarkedWithOwnHandle(table, "_ZEB_LAUNCHER_TW");
  ASSERT_NE(window, kNoWindow);
  const auto asked = std::chrono::steady_clock::now();
  if (GetParam()) {
    launcher->Signal(SIGTERM);
  } else {
    ASSERT_TRUE(table.PostMessage(window, LM_EXIT, 0, 0));
  }
  EXPECT_EQ(launcher->WaitForExit(30s), std::optional<int>(0));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
  // The patch stopped before its end: the old version is still installed.
  EXPECT_TRUE(Committed("1.0.1", first));
  EXPECT_EQ(dltest::Md5Of(ReadFile(folder_ + "/launcher_data/big.pak")),
            dltest::Md5Of(first.at("launcher_data/big.pak")));

  RunUntilCommitted("1.0.2", second);
  for (const auto& [name, content] : second) {
    EXPECT_EQ(dltest::Md5Of(ReadFile(folder_ + "/" + name)), dltest::Md5Of(content)) << name;
  }
  // Both runs of the update patched: no whole big file was fetched again.
  const auto requests = servers_.RequestsTo("cdn");
  size_t wholeFetches = 0;
  for (size_t i = requestsBefore; i < requests.size(); ++i) {
    wholeFetches += requests[i].path == "/cdn/launcher_data/big.pak";
  }
  EXPECT_EQ(wholeFetches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitDuringPatchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& way) {
                           return way.param ? "Sigterm" : "WindowExit";
                         });

}  // namespace
}  // namespace updtest
