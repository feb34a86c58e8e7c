// The self-update hand-over with real processes. A stand-in launcher (this
// test program, copied into a scratch launcher folder as launcher.exe)
// holds the instance lock, starts the helper through
// LaunchSelfUpdateHelper and exits; the helper is its copy
// launcher_temp.exe running RunReplaceMode.
#include "core/startup/self_update.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/files/launcher_folders.h"
#include "core/files/md5.h"
#include "core/scoped_env.h"
#include "core/text/json_text.h"
#include "platform/named_lock.h"
#include "platform/process_launcher.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// While this variable is set, the program acts as launcher or helper and never reaches the tests.
// The fixture sets it for the processes it starts.
constexpr const char* kDriverVariable = "LAUNCHER_E2E_HANDOVER";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The mode is set after writing, so the umask has no say in it, and the default leaves the file
// without execute permission. Errors are dropped here; a file that could not be written shows up
// in the checks that read it.
void WriteAll(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
  std::error_code ignored;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, mode, ignored);
}

std::vector<std::string> OwnArguments() {
  // The caller runs during static initialisation, before main has received its arguments. The
  // kernel ends each word with a zero byte, so empty words survive: "a", 0, 0 gives "a" and "".
  // That matters because the hand-over passes empty words.
  const std::string text = ReadAll("/proc/self/cmdline");
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Runs before the test framework when this program is started as the
// stand-in launcher or its helper.
//   launcher.exe exit-with-update <program> <0|1>
//   launcher_temp.exe replace <source> <target> <program> [<launcher id>]
[[maybe_unused]] const bool kActedAsLauncher = [] {
  if (std::getenv(kDriverVariable) == nullptr) return false;
  const std::vector<std::string> args = OwnArguments();
  // The tests start the program in root_, while the paths used from here on are relative to the
  // launcher folder. Each failing step has its own exit code, 3 to 6, so the status that Run
  // returns tells which one it was. _exit ends the process without entering main.
  if (chdir(ExecutableFolder().c_str()) != 0) _exit(3);
  // Five words are the program name, "replace", source, target and program; a sixth is the
  // launcher's process id. The first two are cut off before the call.
  if ((args.size() == 5 || args.size() == 6) && args[1] == "replace") {
    RunReplaceMode(std::vector<std::string>(args.begin() + 2, args.end()));
    _exit(0);  // refused
  }
  if (args.size() == 4 && args[1] == "exit-with-update") {
    NamedLock instance;
    if (instance.TryAcquire(kLauncherInstanceLock) != NamedLock::Result::Acquired) _exit(4);
    // Read before the helper is started, since afterwards the file might already be the new one.
    const std::string before = ReadAll(kLauncherExe);
    if (!LaunchSelfUpdateHelper(args[2], args[3] == "1")) _exit(5);
    // The launcher gives up its lock in its clean-up and still runs a
    // while; until it has ended the helper must keep its hands off.
    instance.Release();
    // For these 400 ms the lock is free but the process is alive. A helper that looked at the lock
    // alone would replace the file now, and "no" would be written.
    std::this_thread::sleep_for(400ms);
    WriteAll("helper_waited.txt", ReadAll(kLauncherExe) == before ? "yes" : "no");
    _exit(0);
  }
  _exit(6);
}();

// Programs are compared by md5, so a failure does not print megabytes.
std::string Md5Of(const fs::path& path) {
  // The marker can never equal a real md5, so an unreadable file differs from any readable one.
  std::string md5;
  int64_t size = 0;
  return FileMd5Hex(path.string(), md5, size) ? md5 : "<unreadable>";
}

bool IsExecutable(const fs::path& path) {
  // access answers for the calling user, whom root's rights may help; the second test asks for the
  // owner's own execute bit.
  return access(path.c_str(), X_OK) == 0 &&
         (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// Each test works in its own tree, with this test program copied in as the launcher. Changes made
// through env_ apply to the test process, and the launcher and helper it starts see them too.
class SelfUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/self_update_e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "launcher";
    fs::create_directories(folder_ / "update");
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    env_.PointHomeAt((root_ / "home").string());
    env_.Set("XDG_RUNTIME_DIR", (root_ / "runtime").string());
    env_.Set(kDriverVariable, "1");
    fs::copy_file("/proc/self/exe", folder_ / "launcher.exe");
    fs::permissions(folder_ / "launcher.exe", fs::perms(0755));
    original_ = Md5Of(folder_ / "launcher.exe");
  }

  void TearDown() override {
    // Comes before the removal, so that no helper left over from a failed test writes into the
    // folder while it is deleted.
    KillEverythingFrom(root_);
    fs::remove_all(root_);
  }

  // Helpers are grandchildren: find them by where their program lives.
  static void KillEverythingFrom(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // A process may end between the listing and this call, or belong to another user; such
      // entries are skipped.
      std::error_code error;
      const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
      // The added slash keeps a folder whose name merely begins the same from matching. A helper
      // that has deleted its own file still matches, because Linux only appends a note to the end
      // of the link text.
      if (!error && exe.string().rfind(folder.string() + "/", 0) == 0) {
        kill(std::stoi(name), SIGKILL);
      }
    }
  }

  // Returns the exit status, or -1 both when the program cannot be started and when it has not
  // ended after 20 seconds, in which case it is killed.
  int Run(const fs::path& program, const std::vector<std::string>& args) {
    const ProcessStart start =
        StartProcess(program.string(), args, root_.string(), ChildReaping::Caller);
    EXPECT_TRUE(start.ok()) << start.error;
    if (!start.ok()) return -1;
    const std::optional<int> status = WaitForProcessExit(start.pid, 20s);
    if (!status) kill(start.pid, SIGKILL);
    return status.value_or(-1);
  }

  bool WaitFor(const std::function<bool()>& condition) {
    // 2000 rounds of 10 ms make about 20 seconds. The condition is asked once more after the loop,
    // so a change during the last sleep still counts.
    for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(10ms);
    return condition();
  }

  // Also true if no copy was ever made, so the tests ask only after a helper has been started.
  bool HelperGone() { return !fs::exists(folder_ / "launcher_temp.exe"); }

  // Everything below root_ except the launcher folder, the home and the
  // runtime folder.
  std::vector<std::string> StrayEntries() {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(root_)) {
      const std::string name = entry.path().filename();
      if (name != "launcher" && name != "home" && name != "runtime") stray.push_back(name);
    }
    return stray;
  }

  void StageUpdate() {
    // A freshly downloaded file is not executable.
    WriteAll(folder_ / "update/launcher.exe", "#!/bin/sh\npwd > started.txt\n");
    WriteAll(folder_ / "update/cef/libcef.so", "new runtime");
    WriteAll(folder_ / "update/cef/locales/zh-TW.pak", "new pak");
    WriteAll(folder_ / "update/escape.txt", "must stay");
    WriteAll(folder_ / "update/LomaN.ttf", "new font");
    // Has the same name as the staged font, to show that installing the update leaves the user's
    // file alone.
    WriteAll(root_ / "home/.local/share/fonts/LomaN.ttf", "the user's own font");
    WriteAll(folder_ / "cef/libcef.so", "old runtime", fs::perms(0755));
    // Only the first two entries stay inside the launcher folder. Counted from there,
    // "../../escape.txt" leads beside root_ in /tmp, and "cef/../../escape.txt" climbs out of cef
    // and the launcher folder into root_, where StrayEntries would list it.
    ASSERT_TRUE(WriteJsonStringList((folder_ / "update/cef_update.txt").string(),
                                    {"cef/libcef.so", "cef/locales/zh-TW.pak", "../../escape.txt",
                                     "cef/../../escape.txt", "/tmp/escape.txt"}));
    ASSERT_TRUE(WriteJsonStringList((folder_ / "update/font_update.txt").string(),
                                    {"LomaN.ttf", "../../escape.ttf", "../home/x.ttf"}));
  }

  fs::path root_;
  fs::path folder_;
  std::string original_;
  coretest::ScopedEnv env_;
};

TEST_F(SelfUpdateTest, HelperReplacesTheLauncherAppliesTheListsAndStartsIt) {
  StageUpdate();
  ASSERT_EQ(Run(folder_ / "launcher.exe", {"exit-with-update", "./launcher.exe", "1"}), 0);
  // The helper is not a child of this process, so its end is seen by its traces. Both are awaited
  // because the program it starts writes its file in its own time.
  ASSERT_TRUE(WaitFor([&] { return HelperGone() && fs::exists(folder_ / "started.txt"); }));

  EXPECT_EQ(ReadAll(folder_ / "helper_waited.txt"), "yes");
  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), Md5Of(folder_ / "update/launcher.exe"));
  EXPECT_TRUE(IsExecutable(folder_ / "launcher.exe"));
  // The script writes its current folder, which proves that the program was started in the
  // launcher folder and not in root_.
  EXPECT_EQ(ReadAll(folder_ / "started.txt"), folder_.string() + "\n");

  EXPECT_EQ(ReadAll(folder_ / "cef/libcef.so"), "new runtime");
  EXPECT_TRUE(IsExecutable(folder_ / "cef/libcef.so"));
  EXPECT_EQ(ReadAll(folder_ / "cef/locales/zh-TW.pak"), "new pak");
  EXPECT_EQ(ReadAll(root_ / "home/.local/share/fonts/zeb-launcher/LomaN.ttf"), "new font");
  EXPECT_EQ(ReadAll(root_ / "home/.local/share/fonts/LomaN.ttf"), "the user's own font");
  EXPECT_EQ(ReadAll(folder_ / "LomaN.ttf"), "new font");
  // The lists and the files applied from them are used up, whereas the staged launcher was still
  // there to be compared above.
  EXPECT_FALSE(fs::exists(folder_ / "update/cef_update.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "update/font_update.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "update/cef/libcef.so"));
  EXPECT_EQ(ReadAll(folder_ / "update/escape.txt"), "must stay");
  EXPECT_TRUE(StrayEntries().empty());
  EXPECT_FALSE(fs::exists(root_ / "home/x.ttf"));
  EXPECT_FALSE(fs::exists("/tmp/escape.txt"));
}

TEST_F(SelfUpdateTest, WithoutAProgramOrLauncherUpdateOnlyTheListsAreApplied) {
  StageUpdate();
  ASSERT_EQ(Run(folder_ / "launcher.exe", {"exit-with-update", "", "0"}), 0);
  ASSERT_TRUE(WaitFor([&] { return HelperGone(); }));
  // Give a wrongly started program the time to show itself.
  std::this_thread::sleep_for(200ms);

  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), original_);
  EXPECT_FALSE(fs::exists(folder_ / "started.txt"));
  EXPECT_EQ(ReadAll(folder_ / "update/launcher.exe"), "#!/bin/sh\npwd > started.txt\n");
  EXPECT_EQ(ReadAll(folder_ / "cef/libcef.so"), "new runtime");
  EXPECT_EQ(ReadAll(folder_ / "LomaN.ttf"), "new font");
  EXPECT_FALSE(fs::exists(folder_ / "update/cef_update.txt"));
}

TEST_F(SelfUpdateTest, HelperRefusesOtherSourcesTargetsAndPrograms) {
  WriteAll(folder_ / "update/launcher.exe", "#!/bin/sh\npwd > started.txt\n");
  // If it ever ran, it would leave elsewhere.exe.ran beside itself, which is looked for at the
  // end.
  WriteAll(root_ / "elsewhere.exe", "#!/bin/sh\ntouch \"$0.ran\"\n", fs::perms(0755));
  // Each row breaks one rule: a foreign source, a target outside the folder, a detour in the path,
  // a program outside the folder, and a bare name that a PATH search could find. The third row
  // leads to the right file and is refused all the same, so the spelling counts.
  const std::vector<std::vector<std::string>> refused = {
      {(root_ / "elsewhere.exe").string(), "./launcher.exe", ""},
      {"./update/launcher.exe", "../outside.exe", ""},
      {"./update/../update/launcher.exe", "./launcher.exe", ""},
      {"", "", (root_ / "elsewhere.exe").string()},
      {"", "", "sh"},
  };
  for (const std::vector<std::string>& words : refused) {
    // The helper deletes its own file even when it refuses, so every row needs a new copy.
    fs::copy_file(folder_ / "launcher.exe", folder_ / "launcher_temp.exe",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(Run(folder_ / "launcher_temp.exe", {"replace", words[0], words[1], words[2]}), 0);
    EXPECT_TRUE(HelperGone()) << words[0] << " " << words[1] << " " << words[2];
    EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), original_) << words[0] << " " << words[1];
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(root_ / "elsewhere.exe.ran"));
  EXPECT_FALSE(fs::exists(folder_ / "started.txt"));
  EXPECT_EQ(StrayEntries(), std::vector<std::string>{"elsewhere.exe"});
}

TEST_F(SelfUpdateTest, OnlyTheTemporaryCopyRunsTheHandOver) {
  StageUpdate();
  // The words would be accepted from launcher_temp.exe; here only the program's name differs, and
  // neither launcher nor lists may be touched.
  EXPECT_EQ(Run(folder_ / "launcher.exe",
                {"replace", "./update/launcher.exe", "./launcher.exe", "./launcher.exe"}),
            0);
  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), original_);
  EXPECT_TRUE(fs::exists(folder_ / "update/cef_update.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "started.txt"));
}

TEST_F(SelfUpdateTest, HelperWaitsForTheLauncherProcessItWasGiven) {
  WriteAll(folder_ / "update/launcher.exe", "#!/bin/sh\n");
  // The launcher, still ending after it gave up its lock.
  const ProcessStart launcher =
      StartProcess(FindProgramInPath("sleep"), {"30"}, "", ChildReaping::Caller);
  ASSERT_TRUE(launcher.ok());
  fs::copy_file(folder_ / "launcher.exe", folder_ / "launcher_temp.exe");
  const ProcessStart helper = StartProcess(
      (folder_ / "launcher_temp.exe").string(),
      {"replace", "./update/launcher.exe", "./launcher.exe", "", std::to_string(launcher.pid)},
      root_.string(), ChildReaping::Caller);
  ASSERT_TRUE(helper.ok());
  // Nobody holds the instance lock in this test, so only the process id can keep the helper
  // waiting.
  EXPECT_EQ(WaitForProcessExit(helper.pid, 1s), std::nullopt);  // still waiting
  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), original_);
  const auto ended = std::chrono::steady_clock::now();
  // The killed process stays a zombie until the last line of the test collects it, so its id still
  // exists. The helper must take that state as ended to finish within the 2 seconds.
  kill(launcher.pid, SIGKILL);
  EXPECT_EQ(WaitForProcessExit(helper.pid, 10s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - ended, 2s);
  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), Md5Of(folder_ / "update/launcher.exe"));
  WaitForProcessExit(launcher.pid, 1s);
}

// A helper started without the launcher's id waits for the instance lock.
TEST_F(SelfUpdateTest, HelperWaitsWhileTheLauncherStillRuns) {
  WriteAll(folder_ / "update/launcher.exe", "#!/bin/sh\n");
  NamedLock held;  // the launcher, still ending
  ASSERT_EQ(held.TryAcquire(kLauncherInstanceLock), NamedLock::Result::Acquired);
  fs::copy_file(folder_ / "launcher.exe", folder_ / "launcher_temp.exe");
  const auto started = std::chrono::steady_clock::now();
  const ProcessStart helper =
      StartProcess((folder_ / "launcher_temp.exe").string(),
                   {"replace", "./update/launcher.exe", "./launcher.exe", ""}, root_.string(),
                   ChildReaping::Caller);
  ASSERT_TRUE(helper.ok());
  EXPECT_EQ(WaitForProcessExit(helper.pid, 1s), std::nullopt);  // still waiting
  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), original_);
  // The lock belongs to the test process, which lives on, so the release alone must let the helper
  // proceed.
  held.Release();
  EXPECT_EQ(WaitForProcessExit(helper.pid, 10s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(Md5Of(folder_ / "launcher.exe"), Md5Of(folder_ / "update/launcher.exe"));
}

}  // namespace
