// The launcher's own update with the real launcher and its real helper,
// killed at twenty moments drawn from a seeded generator (the seed is
// printed; LAUNCHER_KILL_SEED replays one): while its files arrive, while
// they are placed, and during the hand-over at exit (the launcher copying
// itself, the helper copying the new launcher, web-view files and fonts).
// Each start sweeps what the kill before it left; after the last run no
// temporary file is anywhere, everything is in place, and no file that was
// whole in the update folder at a kill was asked for again.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "core/files/work_files.h"
#include "core/scratch_folder.h"
#include "core/text/json_text.h"
#include "download/fake_content_server.h"
#include "download/resume_cfg.h"
#include "fake_update_servers.h"
#include "pipeline_harness.h"
#include "support/child_process.h"

namespace updtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kKills = 20;

// Version v of the launcher's files. The program is the real launcher with
// a tail that tells the versions apart (trailing bytes do not change how it
// runs) and, at over 32 MiB, comes in two ranges.
FileSet LauncherBuild(int v, const std::string& program) {
  const auto seed = static_cast<uint32_t>(v * 10);
  return {
      {"launcher.exe", program + "\nversion " + std::to_string(v) + "\n"},
      {"launcher_data/big.pak", dltest::MakeContent(6 << 20, seed + 1)},
      {"cef/libcef.so", dltest::MakeContent(900000, seed + 2)},
      {"cef/locales/zh-TW.pak", dltest::MakeContent(40000, seed + 3)},
      {"LomaN.ttf", dltest::MakeContent(300000, seed + 4)},
  };
}

// Names only a write, a copy or the helper in progress may carry.
bool IsTemporaryName(const std::string& name) {
  return IsWorkFileName(name) || name.find(".copy-") != std::string::npos ||
         name.find(".tmp-") != std::string::npos || name.ends_with(".tmp") ||
         name == "launcher_temp.exe";
}

// Each file that was whole at a kill, with the request count then and the
// version it belongs to.
struct WholeAtKill {
  std::string name;
  size_t requestsBefore = 0;
  int version = 0;
};

class KillSelfUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = ReadFile(UPDATE_LAUNCHER_EXE);
    folder_ = root_.path() + "/launcher";
    home_ = root_.path() + "/home";
    fs::create_directories(folder_ + "/save");
    fs::create_directories(root_.path() + "/runtime");
    fs::permissions(root_.path() + "/runtime", fs::perms::owner_all);
    fs::copy_file(UPDATE_LAUNCHER_EXE, folder_ + "/launcher.exe");
    Json::Value setting(Json::objectValue);
    setting["GateURLs"].append(servers_.Base("gate"));
    setting["DlcURLs"].append(servers_.Base("cdn"));
    setting["TrackURL"] = servers_.Base("track") + "track/json_track";
    setting["AttributionURL"] = servers_.Base("adjust") + "v1/adjust";
    setting["PublicIpURL"] = servers_.Base("echo") + "ip";
    WriteFile(folder_ + "/save/setting.json", JsonToStyledText(setting));
    // Slow enough that a kill finds files arriving, fast enough for seconds.
    servers_.SetFaults("cdn", {.throttle = 64 << 20});
  }

  void TearDown() override { KillAll(); }

  void Serve(int version) {
    version_ = version;
    build_ = LauncherBuild(version, program_);
    servers_.ServeLauncher("1.0." + std::to_string(version), build_);
    versionStart_ = servers_.server().Requests().size();
  }

  std::unique_ptr<testsupport::ChildProcess> StartLauncher() {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{folder_ + "/launcher.exe"}, folder_,
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + root_.path() + "/runtime", "HOME=" + home_,
                                 "XDG_CONFIG_HOME=" + home_ + "/.config",
                                 "XDG_DATA_HOME=" + home_ + "/.local/share"});
  }

  // The launcher and its helper are found by where their programs live.
  std::vector<pid_t> Running() const {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code error;
      const std::string exe = fs::read_symlink(entry.path() / "exe", error).string();
      if (!error && exe.starts_with(folder_ + "/")) pids.push_back(std::stoi(name));
    }
    return pids;
  }
  void KillAll() {
    for (pid_t pid : Running()) kill(pid, SIGKILL);
    if (launcher_) launcher_->WaitForExit(5s);
    launcher_.reset();
    // The helper is not our child: it is gone once /proc stops naming it
    // (a zombie has no executable left to show).
    testsupport::WaitUntil([&] { return Running().empty(); }, 5s);
  }

  // The served map is the launcher's (less the files that wait for the
  // hand-over, which keep the entry of what is installed).
  bool Committed() const {
    Json::Value map;
    std::string errors;
    return ParseJsonText(ReadFile(folder_ + "/launcher_version_map.txt"), map, errors) &&
           map.isObject() && map["version"].isObject() &&
           map["version"]["md5"] == "1.0." + std::to_string(version_) &&
           !Exists(folder_ + "/tmp_launcher_version_map.txt");
  }
  // The whole update is in: the map, the new program, the hand-over's files.
  bool UpdateComplete() const {
    if (!Committed() || !Running().empty()) return false;
    for (const auto& [name, content] : build_) {
      if (ReadFile(folder_ + "/" + name) != content) return false;
    }
    return !Exists(folder_ + "/update/cef_update.txt") &&
           !Exists(folder_ + "/update/font_update.txt");
  }

  // What the launcher asked for and wrote down, for a run that stalls.
  std::string Trace() const {
    std::string text;
    for (const std::string& path : servers_.Log()) text += path + "\n";
    return text + ReadFile(folder_ + "/save/dltrace.log");
  }

  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
      if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path());
    }
    return found;
  }

  // Files of the served version lying whole in the update folder: no side
  // file, or one that says every range arrived.
  void RecordWholeFiles() {
    const size_t requests = servers_.server().Requests().size();
    for (const auto& [name, content] : build_) {
      const std::string path = folder_ + "/update/" + name;
      if (!Exists(path) || ReadFile(path) != content) continue;
      std::vector<ChunkInfo> open;
      if (Exists(path + ".cfg") &&
          LoadResumeCfg(path, dltest::Md5Of(content), open) != ResumeCfgLoad::Finished) {
        continue;
      }
      whole_.push_back({name, requests, version_});
    }
  }

  // Waits until the run started after mark requests had come has fetched
  // the launcher's map and committed it (an earlier run's commit does not
  // count). The map's arrival comes after the run set up its signals.
  bool WaitForThisRunsCommit(size_t mark) {
    const bool asked = testsupport::WaitUntil(
        [&] {
          const auto requests = servers_.server().Requests();
          for (size_t i = mark; i < requests.size(); ++i) {
            if (requests[i].path == "/cdn/launcher_version_map.txt") return true;
          }
          return false;
        },
        30s);
    // The temporary map is written as the map arrives and goes with the
    // commit; this pause lets the run write it.
    std::this_thread::sleep_for(200ms);
    return asked && testsupport::WaitUntil([&] { return Committed(); }, 30s);
  }

  // One run: killed at a moment after its start, or after it was asked to
  // end once its files were in (the hand-over).
  void RunAndKill(bool duringHandOver, std::chrono::microseconds moment) {
    const size_t mark = servers_.server().Requests().size();
    launcher_ = StartLauncher();
    ASSERT_TRUE(launcher_->started());
    if (duringHandOver) {
      ASSERT_TRUE(WaitForThisRunsCommit(mark)) << Trace();
      launcher_->Signal(SIGTERM);
    }
    std::this_thread::sleep_for(moment);
    for (pid_t pid : Running()) kill(pid, SIGKILL);
    KillAll();
    RecordWholeFiles();
    const std::vector<std::string> left = TemporaryFiles();
    if (!left.empty()) {
      ++killsThatLeftSomething_;
      for (const std::string& path : left) std::printf("  left: %s\n", path.c_str());
    }
  }

  coretest::ScratchFolder root_;
  std::string folder_;
  std::string home_;
  std::string program_;
  FakeUpdateServers servers_{ServerKind::Http};
  std::unique_ptr<testsupport::ChildProcess> launcher_;
  FileSet build_;
  int version_ = 0;
  size_t versionStart_ = 0;
  std::vector<WholeAtKill> whole_;
  int killsThatLeftSomething_ = 0;
};

TEST_F(KillSelfUpdateTest, KilledAtRandomMomentsLeavesNoTemporaryFileAndFetchesNoWholeFileAgain) {
  const char* replay = std::getenv("LAUNCHER_KILL_SEED");
  const unsigned seed = replay != nullptr ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10))
                                          : std::random_device{}();
  std::printf("kill seed %u (LAUNCHER_KILL_SEED=%u replays it)\n", seed, seed);
  RecordProperty("seed", static_cast<int>(seed));
  std::mt19937 random(seed);
  const auto began = std::chrono::steady_clock::now();
  std::bernoulli_distribution handOver(0.5);
  // Files arrive over about a second; the hand-over takes a few hundred ms.
  std::uniform_int_distribution<int> whileRunningUs(0, 1000000);
  std::uniform_int_distribution<int> whileHandingOverUs(0, 600000);

  Serve(2);
  std::vector<std::pair<size_t, int>> versions = {{versionStart_, version_}};
  for (int kill = 0; kill < kKills; ++kill) {
    if (UpdateComplete()) {
      Serve(version_ + 1);
      versions.push_back({versionStart_, version_});
    }
    const bool duringHandOver = handOver(random);
    const auto moment = std::chrono::microseconds(duringHandOver ? whileHandingOverUs(random)
                                                                 : whileRunningUs(random));
    std::printf("kill %d: version %d, %s + %lld ms (test at %lld ms)\n", kill + 1, version_,
                duringHandOver ? "asked to end" : "started",
                static_cast<long long>(moment.count() / 1000),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - began)
                                           .count()));
    ASSERT_NO_FATAL_FAILURE(RunAndKill(duringHandOver, moment));
  }

  // A last run that is let through the hand-over.
  const size_t mark = servers_.server().Requests().size();
  launcher_ = StartLauncher();
  ASSERT_TRUE(WaitForThisRunsCommit(mark)) << Trace();
  launcher_->Signal(SIGTERM);
  EXPECT_EQ(launcher_->WaitForExit(20s), 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return UpdateComplete(); }, 30s));

  std::printf("%d of %d kills left a temporary file for the next start\n", killsThatLeftSomething_,
              kKills);
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  for (const auto& [name, content] : build_) {
    EXPECT_TRUE(ReadFile(folder_ + "/" + name) == content) << name;
  }

  const std::vector<dltest::RecordedRequest> requests = servers_.server().Requests();
  for (const WholeAtKill& file : whole_) {
    // Requests up to the next version's start belong to this file's version.
    size_t end = requests.size();
    for (const auto& [start, version] : versions) {
      if (version == file.version + 1) end = start;
    }
    for (size_t i = file.requestsBefore; i < end; ++i) {
      EXPECT_NE(requests[i].path, "/cdn/" + file.name)
          << file.name << " of version " << file.version << " was whole at a kill";
    }
  }
  std::printf("%zu files were whole in the update folder at a kill\n", whole_.size());
}

}  // namespace
}  // namespace updtest
