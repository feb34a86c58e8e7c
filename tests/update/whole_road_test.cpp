// The whole road of the game's updates without a window, against the fake
// servers and the fake game: install N; update to N+1 with patched, whole
// and renamed files, the launcher ending in the middle of the apply and
// starting again; the game started with the map's md5; N+2 pre-downloaded
// from its own servers while the game runs, then installed with no file
// fetched again. And a game file held by the running game.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "apply_fixture.h"
#include "core/context/window_messages.h"
#include "core/files/md5.h"
#include "core/scoped_env.h"
#include "core/text/json_text.h"
#include "core/versions/apply_list.h"
#include "e2e/fake_game_record.h"
#include "platform/process_launcher.h"
#include "support/other_file_system_folder.h"
#include "support/temp_runtime_folder.h"
#include "update/apply_update_state.h"
#include "update/pre_download_state.h"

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

// The running program at path, with its arguments (the program first).
bool FindHelper(const std::string& path, pid_t& pid, std::vector<std::string>& words) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path() / "exe", error) != path || error) continue;
    const std::string text = ReadFile(entry.path() / "cmdline");
    words.clear();
    size_t start = 0;
    for (size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
      words.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    pid = std::stoi(name);
    return true;
  }
  return false;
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

// A main window whose close the hand-over asks for.
class ClosingWindow : public RecordingMainWindow {
 public:
  bool RequestQuit() override {
    ++quits;
    return true;
  }
  int quits = 0;
};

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

// The game folder on another file system than the launcher's update
// folder: no rename reaches it, every file comes by copy, and the game's
// program must still be one that runs.
TEST_F(WholeRoadTest, AFirstInstallOntoAnotherFileSystemGivesAGameThatStarts) {
  testsupport::OtherFileSystemFolder other(harness_.folder(), /*runnable=*/true);
  if (!other.available()) GTEST_SKIP() << other.kSkipReason;
  const std::string game = other / "Quil Game";
  std::filesystem::create_directories(game);
  SettingsRecord settings = harness_.context().settings.Get();
  settings.gamePath = game;
  harness_.context().settings.Set(settings);
  const FileSet buildN = Build(1);
  servers_.ServeGame(kN, buildN);

  harness_.Start();
  ASSERT_TRUE(harness_.WaitForState(StateTypeId::EnterGame));
  ASSERT_EQ(CheckToPlay(), StateTypeId::EnterGame);
  for (const auto& [name, content] : buildN) EXPECT_EQ(ReadFile(game + "/" + name), content);
  struct stat program {};
  ASSERT_EQ(::stat((game + "/QUIL.exe").c_str(), &program), 0);
  EXPECT_EQ(program.st_mode & 0777, 0755u);
  const std::string trace = ReadFile(harness_.LauncherFile("save/dltrace.log"));
  EXPECT_NE(trace.find("apply move failed file=QUIL.exe;attempt=1;err=17"), std::string::npos);

  ASSERT_TRUE(e2etest::WaitForEvent(record_, {"ready"})) << "the game did not start";
  const auto events = e2etest::ReadEvents(record_);
  EXPECT_EQ(e2etest::EventsOf(events, "cwd").back()[1], std::filesystem::canonical(game).string());
}

// The game's program is a link to a copy that runs from elsewhere: it
// holds the game's file, but ending it could end more than the game. Its
// name goes into the error, it keeps running, and once it has gone the
// player's retry completes the update.
TEST_F(WholeRoadTest, AGameFileHeldFromOutsideNamesItsHolderAndTheRetryCompletes) {
  const FileSet buildN = Build(1);
  servers_.ServeGame(kN, buildN);
  harness_.Start();
  ASSERT_TRUE(harness_.WaitForState(StateTypeId::EnterGame));
  ASSERT_EQ(harness_.RunGameCheck(), StateTypeId::EnterGame);
  const std::string outside = harness_.LauncherFile("elsewhere/QUIL.exe");
  std::filesystem::create_directories(harness_.LauncherFile("elsewhere"));
  std::filesystem::copy_file(harness_.GameFile("QUIL.exe"), outside);
  std::filesystem::permissions(outside, std::filesystem::perms::owner_all);
  std::filesystem::remove(harness_.GameFile("QUIL.exe"));
  std::filesystem::create_hard_link(outside, harness_.GameFile("QUIL.exe"));
  ProcessStart game = StartProcess(outside, {}, harness_.LauncherFile("elsewhere"));
  ASSERT_TRUE(game.ok());
  ASSERT_TRUE(e2etest::WaitForEvent(record_, {"ready"}));

  const FileSet buildN1 = Build(2);
  servers_.ServeGame(kN1, buildN1);
  ASSERT_EQ(harness_.RunGameCheck(), StateTypeId::Exception);
  const PipelineHarness::Failure failure = harness_.CurrentFailure();
  EXPECT_EQ(failure.text, "QUIL.exe");
  EXPECT_EQ(failure.detail, "QUIL.exe(Occupied)");
  EXPECT_EQ(failure.extra, "Files are in use");
  EXPECT_EQ(::kill(game.pid, 0), 0);  // not ended
  const std::string trace = ReadFile(harness_.LauncherFile("save/dltrace.log"));
  for (const char* attempt : {"1", "2", "3"}) {
    EXPECT_NE(
        trace.find(std::string("apply copy failed file=QUIL.exe;attempt=") + attempt + ";err=32"),
        std::string::npos);
  }
  const auto boxes = harness_.window().Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().yesButton.key, "STRING_ERROR_RETRY");
  EXPECT_NE(boxes.back().content.literal.find("QUIL.exe"), std::string::npos);

  ::kill(game.pid, SIGTERM);
  ASSERT_TRUE(harness_.StepUntil([&] { return ::kill(game.pid, 0) != 0; }));
  harness_.RunChain([&] { boxes.back().callback(1); });
  EXPECT_EQ(harness_.Current().typeId, StateTypeId::EnterGame);
  ExpectInstalled(buildN1);
}

// The launcher's own update: the program, a web-view file and a font wait
// for the hand-over; the prompt's confirm closes the window and starts the
// helper (the real launcher's "replace" mode), which puts them in place.
TEST_F(WholeRoadTest, TheLauncherUpdatesItselfThroughTheHandOver) {
  coretest::ScopedEnv env;
  env.Set("XDG_DATA_HOME", harness_.LauncherFile("data"));
  const std::string oldLauncher = ReadFile(UPDATE_LAUNCHER_EXE);
  const FileSet oldFiles = {{"launcher.exe", oldLauncher}, {"cef/libcef.so", "old web view"}};
  const FileSet newFiles = {{"launcher.exe", "#!/bin/sh\n# the new launcher\nexit 0\n"},
                            {"cef/libcef.so", "new web view"},
                            {"LomaN.ttf", "new font"}};
  for (const auto& [name, content] : oldFiles) WriteFile(harness_.LauncherFile(name), content);
  std::filesystem::permissions(harness_.LauncherFile("launcher.exe"),
                               std::filesystem::perms::owner_all);
  WriteFile(harness_.LauncherFile("launcher_version_map.txt"), VersionMapText("1.0.0", oldFiles));
  servers_.ServeLauncher("1.0.1", newFiles);
  ClosingWindow closing;
  harness_.context().uiHost = &closing;

  harness_.Start();
  ASSERT_TRUE(harness_.WaitForState(StateTypeId::EnterGame));
  EXPECT_TRUE(harness_.context().launcherExeUpdatePending.load());
  EXPECT_TRUE(harness_.context().cefUpdatePending.load());
  EXPECT_TRUE(harness_.context().fontUpdatePending.load());
  ASSERT_TRUE(harness_.StepUntil([&] { return !closing.Boxes().empty(); }));
  const MsgBoxRequest prompt = closing.Boxes().back();
  EXPECT_EQ(prompt.content.key, "STRING_UPDATE_LAUNCHER");
  EXPECT_FALSE(closing.SentOf(LM_SHOW_WINDOW).empty());
  EXPECT_EQ(ReadFile(harness_.LauncherFile("launcher.exe")), oldLauncher);

  prompt.callback(1);
  EXPECT_EQ(closing.quits, 1);
  harness_.Stop();
  // The helper waits for the process that started it, here this test,
  // which does not end: it is seen waiting with this process's id, then
  // started again with the id of a process that has ended.
  std::vector<std::string> words;
  pid_t helper = 0;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return FindHelper(harness_.LauncherFile("launcher_temp.exe"), helper, words); },
      std::chrono::seconds(5)));
  ASSERT_EQ(words.size(), 6u);
  EXPECT_EQ(words[1], "replace");
  EXPECT_EQ(words[5], std::to_string(getpid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ReadFile(harness_.LauncherFile("launcher.exe")), oldLauncher);
  ::kill(helper, SIGKILL);
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return ::kill(helper, 0) != 0; }, std::chrono::seconds(5)));
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  waitpid(ended, nullptr, 0);
  words[5] = std::to_string(ended);
  ASSERT_TRUE(StartProcess(words[0], std::vector<std::string>(words.begin() + 1, words.end()), "",
                           ChildReaping::Background)
                  .ok());
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return ReadFile(harness_.LauncherFile("launcher.exe")) == newFiles.at("launcher.exe") &&
               !Exists(harness_.LauncherFile("launcher_temp.exe"));
      },
      std::chrono::seconds(20)));
  EXPECT_EQ(ReadFile(harness_.LauncherFile("cef/libcef.so")), "new web view");
  EXPECT_EQ(ReadFile(harness_.LauncherFile("data/fonts/zeb-launcher/LomaN.ttf")), "new font");
  EXPECT_FALSE(Exists(harness_.LauncherFile("update/cef_update.txt")));
}

}  // namespace
}  // namespace updtest
