// The real launcher on a test display, updating the game and itself from
// nginx on loopback, killed (SIGKILL, the launcher and its hand-over
// helper) at KILL_COUNT moments drawn from a seeded generator
// (LAUNCHER_KILL_SEED replays one): each kill aims at a phase (start-up,
// the launcher's files arriving, the game's files arriving, the large
// patch being applied, the files being placed, the map commit, the
// hand-over at exit) and strikes a random moment after the launcher is
// seen in it. After the kills the launcher is started again until a run
// changes nothing. Then every file of the game and launcher folders must be
// what the served maps say, no work file may lie where it could pass for a
// real one, nothing may be written outside the launcher's folders, and the
// bytes fetched over all runs must stay within the updates' sizes plus one
// second of transfer per kill.
//
// KILL_COUNT (5), KILL_PATCHED_MIB (24), KILL_WHOLE_MIB (6) and
// KILL_RATE_MIB (per transfer, 4) size the run; scripts/kill_test sets them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/context/window_messages.h"
#include "core/files/md5.h"
#include "core/files/work_files.h"
#include "core/scratch_folder.h"
#include "core/versions/version_map_io.h"
#include "download/resume_cfg.h"
#include "kill/kill_build.h"
#include "kill/static_service.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_queries.h"
#include "support/child_process.h"
#include "support/file_text.h"
#include "ui/gtk/xvfb_session.h"

namespace killtest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ReadAll;

// How long a run is watched for the phase a kill aims at before it is
// killed at the moment it has reached; a sanitizer build on a loaded
// machine takes several times a plain one's.
constexpr std::chrono::seconds kPhaseWait{60};

size_t EnvNumber(const char* name, size_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string Md5OfFile(const fs::path& path) {
  std::string md5;
  int64_t size = 0;
  return FileMd5Hex(path.string(), md5, size) ? md5 : std::string();
}

std::string Md5Of(const std::string& content) { return Md5Hex(content.data(), content.size()); }

// Names only a write, a copy or a hand-over in progress may carry.
bool IsTemporaryName(const std::string& name) {
  return IsWorkFileName(name) || name.find(".copy-") != std::string::npos ||
         name.find(".tmp-") != std::string::npos || name.ends_with(".tmp") ||
         name == "launcher_temp.exe";
}

enum class Phase { Start, LauncherFiles, GameFiles, Patching, Placing, Commit, HandOver };
constexpr Phase kPhases[] = {Phase::Start,    Phase::LauncherFiles, Phase::GameFiles,
                             Phase::Patching, Phase::Placing,       Phase::Commit,
                             Phase::HandOver};

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Start:
      return "start-up";
    case Phase::LauncherFiles:
      return "launcher files arriving";
    case Phase::GameFiles:
      return "game files arriving";
    case Phase::Patching:
      return "patching";
    case Phase::Placing:
      return "placing";
    case Phase::Commit:
      return "map commit";
    case Phase::HandOver:
      return "hand-over";
  }
  return "?";
}

class KillAnyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtktest::XvfbSession::Ensure()) GTEST_SKIP() << "no X server for GTK";
    sizes_.patched = EnvNumber("KILL_PATCHED_MIB", 24) << 20;
    sizes_.whole = EnvNumber("KILL_WHOLE_MIB", 6) << 20;
    rate_ = EnvNumber("KILL_RATE_MIB", 4) << 20;
    kills_ = static_cast<int>(EnvNumber("KILL_COUNT", 5));

    box_ = fs::path(root_.path()) / "box";
    for (const char* folder : {"launcher/save", "game", "home", "runtime", "tmp"}) {
      fs::create_directories(box_ / folder);
    }
    fs::permissions(box_ / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (box_ / "runtime").c_str(), 1);

    service_ = std::make_unique<StaticService>(fs::path(root_.path()) / "service", rate_);
    ASSERT_TRUE(service_->running()) << service_->Log();

    program_ = ReadAll(LAUNCHER_EXE);
    versions_.push_back(MakeVersion(1, sizes_, program_));
    InstallVersion(versions_.back(), launcher(), game());
    ServeNext();

    const std::string base = service_->Base();
    std::ofstream(launcher() / "save/setting.json")
        << "{\"GateURLs\": [\"" << base << "gate/\"], \"DlcURLs\": [\"" << base
        << "cdn/\"], \"TrackURL\": \"" << base << "track/json_track\", \"AttributionURL\": \""
        << base << "v1/adjust\", \"PublicIpURL\": \"" << base << "ip\"}";
    std::ofstream(launcher() / "save/EnvConfig.json")
        << "{\"closeToHide\": false, \"gamePath\": \"" << game().string() << "\"}";
    boxAtStart_ = TopLevel(box_);
  }

  void TearDown() override { KillAll(); }

  fs::path launcher() const { return box_ / "launcher"; }
  fs::path game() const { return box_ / "game"; }
  const BuildVersion& served() const { return versions_.back(); }

  // The next version on the service, its patches leading from the last.
  void ServeNext() {
    const BuildVersion& from = versions_.back();
    BuildVersion next = MakeVersion(from.number + 1, sizes_, program_, &from);
    const fs::path tree = fs::path(root_.path()) / "service/trees" / std::to_string(next.number);
    WriteServedTree(from, next, tree);
    updateBytes_ += UpdateBytes(from, next);
    versionStarts_[next.number] = service_->Requests().size();
    versions_.push_back(std::move(next));
    service_->Serve(tree);
    // Only the served version and the one before it are needed again.
    if (versions_.size() > 2) {
      fs::remove_all(tree.parent_path() / std::to_string(versions_.front().number));
      versions_.erase(versions_.begin());
    }
  }

  std::unique_ptr<testsupport::ChildProcess> StartLauncher() const {
    const fs::path home = box_ / "home";
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{(launcher() / "launcher.exe").string()}, launcher().string(),
        std::vector<std::string>{
            "XDG_RUNTIME_DIR=" + (box_ / "runtime").string(), "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string(), "TMPDIR=" + (box_ / "tmp").string(),
            "DISPLAY=" + gtktest::XvfbSession::Display(), "NO_AT_BRIDGE=1"});
  }

  // The launcher and its helper are found by where their programs live.
  std::vector<pid_t> Running() const {
    std::vector<pid_t> pids;
    const std::string prefix = launcher().string() + "/";
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code error;
      const std::string exe = fs::read_symlink(entry.path() / "exe", error).string();
      if (!error && exe.starts_with(prefix)) pids.push_back(std::stoi(name));
    }
    return pids;
  }
  void KillAll() {
    for (pid_t pid : Running()) kill(pid, SIGKILL);
    if (launcher_) launcher_->WaitForExit(5s);
    launcher_.reset();
    // The helper is not our child: it is gone once /proc stops naming it.
    testsupport::WaitUntil([&] { return Running().empty(); }, 5s);
  }

  // What the running programs have open, as paths.
  std::vector<std::string> OpenFiles() const {
    std::vector<std::string> open;
    for (pid_t pid : Running()) {
      std::error_code error;
      const fs::path fds = fs::path("/proc") / std::to_string(pid) / "fd";
      for (const auto& fd : fs::directory_iterator(fds, error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (!error) open.push_back(target);
      }
    }
    return open;
  }
  // Whether an open path holds one of the parts; /proc is read once.
  bool HasOpen(const std::vector<std::string>& parts) const {
    for (const std::string& path : OpenFiles()) {
      for (const std::string& part : parts) {
        if (path.find(part) != std::string::npos) return true;
      }
    }
    return false;
  }

  std::string MapVersion(const fs::path& map) const { return ReadVersionField(map.string(), ""); }
  bool GameCommitted() const { return MapVersion(game() / "version_map.txt") == served().game; }
  bool LauncherCommitted() const {
    return MapVersion(launcher() / "launcher_version_map.txt") == served().launcher;
  }
  // A game file placed since the run began (a rename sets its change time).
  bool GamePlacedSince(std::time_t began) const {
    for (const auto& [name, content] : served().gameFiles) {
      struct stat info {};
      if (stat((game() / name).c_str(), &info) == 0 && info.st_ctime >= began &&
          Md5OfFile(game() / name) == Md5Of(content)) {
        return true;
      }
    }
    return false;
  }
  bool UpdateComplete() const {
    if (!GameCommitted() || !LauncherCommitted() || !Running().empty()) return false;
    for (const auto& [name, content] : served().gameFiles) {
      if (ReadAll(game() / name) != content) return false;
    }
    for (const auto& [name, content] : served().launcherFiles) {
      if (ReadAll(launcher() / name) != content) return false;
    }
    return !fs::exists(launcher() / "update/cef_update.txt") &&
           !fs::exists(launcher() / "update/font_update.txt");
  }

  // Has the run been seen in phase?
  bool InPhase(Phase phase, std::time_t began) const {
    switch (phase) {
      case Phase::Start:
        return true;
      case Phase::LauncherFiles:
        return HasOpen({"/launcher/update/cef", "/launcher/update/launcher_data",
                        "/launcher/update/LomaN", "/launcher/update/launcher.exe"});
      case Phase::GameFiles:
        return HasOpen({"/launcher/update/QUIL"});
      case Phase::Patching:
        // The old file is read only by the patcher.
        return HasOpen({"/game/QUIL_Data/big.pak"});
      case Phase::Placing:
        return GamePlacedSince(began);
      case Phase::Commit:
      case Phase::HandOver:
        return GameCommitted() && LauncherCommitted();
    }
    return false;
  }

  // The game check is asked for through the window table until the
  // launcher asks the gate for it: the gate is asked once by the
  // launcher's own check at start and once by each probe of the idle
  // launcher, which asks for pre-downloads first.
  void AskForGameCheck(size_t mark, Clock::time_point& lastAsk) {
    if (gameAsked_ || Clock::now() - lastAsk < 300ms) return;
    lastAsk = Clock::now();
    const std::vector<ServedRequest> requests = service_->Requests();
    int gates = 0;
    for (size_t i = mark; i < requests.size(); ++i) {
      if (requests[i].path == "/gate/get/urls") ++gates;
      if (requests[i].path == "/gate/pre_download") --gates;
    }
    gameAsked_ = gates > 1;
    if (gameAsked_) return;
    const WindowHandle window = FirstWindowMarkedWithOwnHandle(table_, "_ZEB_LAUNCHER_TW");
    if (window != kNoWindow) table_.SendMessage(window, LM_SHOW_WINDOW, 1, 0);
  }

  // One run killed in phase, delay after it was seen; the phase seen.
  std::string RunAndKill(Phase phase, std::chrono::microseconds delay) {
    const size_t mark = service_->Requests().size();
    const std::time_t began = std::time(nullptr);
    gameAsked_ = false;
    launcher_ = StartLauncher();
    Clock::time_point lastAsk{};
    std::optional<Clock::time_point> strike;
    std::string seen = "nothing (killed when it fell quiet)";
    const auto started = Clock::now();
    const auto giveUp = started + 120s;
    bool askedToEnd = false;
    while (Clock::now() < giveUp) {
      AskForGameCheck(mark, lastAsk);
      if (!BoxIntact()) break;
      // Its own end is the launcher's answer: waiting on would see nothing.
      if (!askedToEnd && !launcher_->Running() && Running().empty()) break;
      if (!strike && Clock::now() - started > kPhaseWait) {
        // A slow machine or a run that skips the phase: any moment is a
        // kill worth surviving, so this one strikes now.
        strike = Clock::now();
        seen = std::string("a moment of its own (") + PhaseName(phase) + " not seen in " +
               std::to_string(kPhaseWait.count()) + " s)";
      }
      if (!strike) {
        const bool done = GameCommitted() && LauncherCommitted();
        if (InPhase(phase, began) &&
            (phase == Phase::HandOver || phase == Phase::Commit || !done)) {
          strike = Clock::now() + delay;
          seen = PhaseName(phase);
          if (phase == Phase::HandOver) {
            launcher_->Signal(SIGTERM);
            askedToEnd = true;
          }
        } else if (done && gameAsked_) {
          // The phase is behind this run: the hand-over is what is left.
          strike = Clock::now() + delay;
          seen = std::string(PhaseName(Phase::HandOver)) + " (" + PhaseName(phase) + " was over)";
          launcher_->Signal(SIGTERM);
          askedToEnd = true;
        }
      }
      if (strike && Clock::now() >= *strike) break;
      if (askedToEnd && Running().empty()) break;
      std::this_thread::sleep_for(2ms);
    }
    if (Running().empty()) seen += ", ended before the kill";
    if (!askedToEnd && !launcher_->Running()) {
      // Never asked to end, it ended: a crash or a refusal to run.
      const std::optional<int> code = launcher_->WaitForExit(1s);
      EXPECT_TRUE(code == std::optional<int>(0))
          << "the launcher ended by itself while the test waited for " << PhaseName(phase)
          << (code ? " with exit code " + std::to_string(*code)
                   : " from signal " + std::to_string(launcher_->signalled()));
    }
    KillAll();
    if (!BoxIntact()) return seen + ", and the box was gone";
    RecordWholeFiles();
    const std::vector<std::string> left = TemporaryFiles();
    if (!left.empty()) {
      ++killsThatLeftSomething_;
      for (const std::string& path : left) std::printf("  left: %s\n", path.c_str());
    }
    return seen;
  }

  // A run let through to its end: the game check, then SIGTERM and the
  // hand-over. True when it fetched no file (only maps and lists).
  bool RunToTheEnd() {
    const size_t mark = service_->Requests().size();
    gameAsked_ = false;
    launcher_ = StartLauncher();
    Clock::time_point lastAsk{};
    const bool committed = testsupport::WaitUntil(
        [&] {
          AskForGameCheck(mark, lastAsk);
          return gameAsked_ && GameCommitted() && LauncherCommitted();
        },
        120s);
    EXPECT_TRUE(committed) << service_->Log();
    // The game check that was asked for runs to its end before the exit.
    std::this_thread::sleep_for(1s);
    launcher_->Signal(SIGTERM);
    EXPECT_EQ(launcher_->WaitForExit(30s), std::optional<int>(0));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Running().empty(); }, 30s));
    launcher_.reset();
    const std::vector<ServedRequest> requests = service_->Requests();
    bool fetchedFiles = false;
    for (size_t i = mark; i < requests.size(); ++i) {
      const std::string& path = requests[i].path;
      if (!path.starts_with("/cdn/") || path.ends_with("version_map.txt") ||
          path.ends_with("patch_list.txt") || path.ends_with("QUIL.exe.patch")) {
        continue;
      }
      fetchedFiles = true;
    }
    return !fetchedFiles;
  }

  // A copy in the update folder is whole once its bytes are and no side
  // file says a range is still open (one that lags up to a second behind
  // the bytes costs a range of the last second, no more).
  static bool WholeInUpdateFolder(const fs::path& path, const std::string& content) {
    if (ReadAll(path) != content) return false;
    std::vector<ChunkInfo> open;
    return !fs::exists(path.string() + ".cfg") ||
           LoadResumeCfg(path.string(), Md5Of(content), open) == ResumeCfgLoad::Finished;
  }

  // The served paths whose bytes lay whole at a kill: the file or its
  // patch in the update folder, or the file in its place (the launcher's
  // program and hand-over files count once the update folder has them).
  void RecordWholeFiles() {
    const size_t requests = service_->Requests().size();
    const BuildVersion& version = served();
    const BuildVersion& before = versions_[versions_.size() - 2];
    auto note = [&](const std::string& servedPath) {
      whole_.push_back({servedPath, requests, version.number});
    };
    for (const auto& [name, content] : version.gameFiles) {
      if (before.gameFiles.at(name) == content) continue;
      const auto patch = version.gamePatches.find(name);
      if (ReadAll(game() / name) == content) {
        note(name);
        if (patch != version.gamePatches.end())
          note("patchs/" + before.game + "/" + name + ".patch");
        continue;
      }
      if (WholeInUpdateFolder(launcher() / "update" / name, content)) note(name);
      if (patch != version.gamePatches.end() &&
          WholeInUpdateFolder(launcher() / "update" / (name + ".patch"), patch->second)) {
        note("patchs/" + before.game + "/" + name + ".patch");
      }
    }
    for (const auto& [name, content] : version.launcherFiles) {
      if (before.launcherFiles.at(name) == content) continue;
      if (ReadAll(launcher() / name) == content ||
          WholeInUpdateFolder(launcher() / "update" / name, content)) {
        note(name);
      }
    }
  }

  // The box's launcher and game folders are there; a test whose box
  // went (removed from outside) says so once, as a failure, and stops.
  bool BoxIntact() const {
    std::error_code error;
    if (fs::is_directory(launcher(), error) && fs::is_directory(game(), error)) return true;
    if (!boxGoneReported_) {
      boxGoneReported_ = true;
      ADD_FAILURE() << "the test's box " << box_
                    << " (or its launcher or game folder) is gone: "
                       "something removed it while the test ran";
    }
    return false;
  }

  // Every entry below folder; a walk that cannot go on is a failure with
  // the reason, not an exception out of the test.
  static std::vector<fs::path> Walk(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      entries.push_back(it->path());
    }
    EXPECT_FALSE(error) << "cannot walk " << folder << ": " << error.message();
    return entries;
  }

  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> found;
    for (const fs::path& path : Walk(box_)) {
      if (IsTemporaryName(path.filename().string())) found.push_back(path);
    }
    return found;
  }

  static std::set<std::string> TopLevel(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      names.insert(entry.path().filename());
    }
    EXPECT_FALSE(error) << "cannot list " << folder << ": " << error.message();
    return names;
  }

  // The files below folder (relative paths) that are neither allowed by name
  // nor below one of the allowed folders with a name of their own.
  static std::vector<std::string> Strays(const fs::path& folder,
                                         const std::set<std::string>& allowed,
                                         const std::vector<std::string>& allowedFolders) {
    std::vector<std::string> strays;
    for (const fs::path& path : Walk(folder)) {
      std::error_code error;
      if (fs::is_directory(path, error)) continue;
      const std::string name = path.lexically_relative(folder).string();
      bool inAllowedFolder = false;
      for (const std::string& prefix : allowedFolders) {
        if (name.starts_with(prefix) && !IsTemporaryName(path.filename().string())) {
          inAllowedFolder = true;
        }
      }
      if (!inAllowedFolder && allowed.count(name) == 0) strays.push_back(name);
    }
    return strays;
  }

  coretest::ScratchFolder root_;
  fs::path box_;
  std::set<std::string> boxAtStart_;
  KillBuildSizes sizes_;
  size_t rate_ = 0;
  int kills_ = 0;
  std::string program_;
  std::vector<BuildVersion> versions_;
  size_t updateBytes_ = 0;
  std::unique_ptr<StaticService> service_;
  std::unique_ptr<testsupport::ChildProcess> launcher_;
  UserWindowTable table_;
  bool gameAsked_ = false;
  mutable bool boxGoneReported_ = false;
  int killsThatLeftSomething_ = 0;
  struct WholeAtKill {
    std::string path;  // below "cdn/"
    size_t requestsBefore = 0;
    int version = 0;
  };
  std::vector<WholeAtKill> whole_;
  std::map<int, size_t> versionStarts_;  // version -> requests before it was served
};

TEST_F(KillAnyTest, KilledAtAnyMomentTheUpdateEndsCompleteWithinItsBytes) {
  const char* replay = std::getenv("LAUNCHER_KILL_SEED");
  const unsigned seed = replay != nullptr ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10))
                                          : std::random_device{}();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("kill seed %u (LAUNCHER_KILL_SEED=%u replays it), %d kills\n", seed, seed, kills_);
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> phases(0, std::size(kPhases) - 1);
  // A second at most after the phase was seen; the hand-over and the
  // commit are over sooner.
  std::uniform_int_distribution<int> laterUs(0, 1000000);
  std::uniform_int_distribution<int> soonUs(0, 300000);
  const auto began = Clock::now();

  std::map<std::string, int> seenCounts;
  int handOverRuns = 0;
  for (int kill = 0; kill < kills_; ++kill) {
    const Phase phase = kPhases[phases(random)];
    // A kill aimed before the commit needs a version still to fetch: one
    // whose hand-over alone is left is let through it first.
    bool complete = UpdateComplete();
    if (phase != Phase::Commit && phase != Phase::HandOver && GameCommitted() &&
        LauncherCommitted() && !complete) {
      RunToTheEnd();
      ++handOverRuns;
      complete = UpdateComplete();
    }
    if (complete) ServeNext();
    const bool soon = phase == Phase::Commit || phase == Phase::HandOver;
    const auto delay = std::chrono::microseconds(soon ? soonUs(random) : laterUs(random));
    const std::string seen = RunAndKill(phase, delay);
    if (!BoxIntact()) return;
    ++seenCounts[seen];
    std::printf(
        "kill %d: version %d, %s + %lld ms (test at %lld ms)\n", kill + 1, served().number,
        seen.c_str(), static_cast<long long>(delay.count() / 1000),
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()));
  }

  // Started again until a run that found the update complete fetched nothing.
  int runs = 0;
  bool quiet = false;
  while (!quiet && runs < 5 && !HasFailure()) {
    const bool complete = UpdateComplete();
    quiet = RunToTheEnd() && complete;
    ++runs;
  }
  if (!BoxIntact()) return;
  EXPECT_TRUE(quiet) << "still fetching after " << runs << " runs\n" << service_->Log();
  std::printf(
      "%d runs let through a hand-over between the kills, %d runs after the kills until one "
      "fetched nothing\n",
      handOverRuns, runs);
  for (const auto& [seen, count] : seenCounts) std::printf("  %2d x %s\n", count, seen.c_str());
  std::printf("%d of %d kills left a temporary file for the next start\n", killsThatLeftSomething_,
              kills_);

  // Every file as the served maps say, under its own name and the one the
  // game reads it under.
  std::set<std::string> gameNames = {"version_map.txt"};
  for (const auto& [name, content] : served().gameFiles) {
    EXPECT_EQ(Md5OfFile(game() / name), Md5Of(content)) << "game file " << name;
    gameNames.insert(name);
  }
  for (const auto& [name, diskName] : RenamedGameFiles()) {
    EXPECT_EQ(Md5OfFile(game() / diskName), Md5Of(served().gameFiles.at(name))) << diskName;
    gameNames.insert(diskName);
  }
  EXPECT_EQ(MapVersion(game() / "version_map.txt"), served().game);
  std::set<std::string> launcherNames = {"launcher_version_map.txt"};
  for (const auto& [name, content] : served().launcherFiles) {
    EXPECT_EQ(Md5OfFile(launcher() / name), Md5Of(content)) << "launcher file " << name;
    launcherNames.insert(name);
  }
  EXPECT_EQ(MapVersion(launcher() / "launcher_version_map.txt"), served().launcher);

  // No file the game or the launcher could take for one of its own.
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  EXPECT_EQ(Strays(game(), gameNames, {}), std::vector<std::string>{});
  EXPECT_EQ(Strays(launcher(), launcherNames, {"save/", "update/"}), std::vector<std::string>{});
  std::vector<std::string> updateLeft;
  if (fs::exists(launcher() / "update")) updateLeft = Strays(launcher() / "update", {}, {});
  for (const std::string& name : updateLeft) std::printf("  in update/: %s\n", name.c_str());
  // Nothing beside the launcher's folders.
  EXPECT_EQ(TopLevel(box_), boxAtStart_);

  // Nothing that lay whole at a kill was asked for again.
  const std::vector<ServedRequest> requests = service_->Requests();
  for (const WholeAtKill& file : whole_) {
    const auto next = versionStarts_.find(file.version + 1);
    const size_t end = next != versionStarts_.end() ? next->second : requests.size();
    for (size_t i = file.requestsBefore; i < end; ++i) {
      // The one-byte probe of which patch format is served fetches nothing.
      if (requests[i].range == "bytes=0-0") continue;
      EXPECT_NE(requests[i].path, "/cdn/" + file.path)
          << file.path << " of version " << file.version << " was whole at a kill";
    }
  }
  std::printf("%zu times a changed file lay whole at a kill\n", whole_.size());

  const size_t fetched = service_->BytesSent("/cdn/");
  const size_t allowance = updateBytes_ + static_cast<size_t>(kills_) * 5 * rate_;
  std::printf(
      "fetched %zu bytes over %d kills and %d runs after them; the updates are %zu bytes, "
      "one second of transfer %zu bytes: %.2f s of transfer per kill beyond the updates\n",
      fetched, kills_, runs, updateBytes_, 5 * rate_,
      kills_ > 0 ? (static_cast<double>(fetched) - static_cast<double>(updateBytes_)) /
                       static_cast<double>(5 * rate_) / kills_
                 : 0.0);
  EXPECT_LE(fetched, allowance) << service_->Log();
}

}  // namespace
}  // namespace killtest
