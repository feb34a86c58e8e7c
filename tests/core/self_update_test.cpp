// The launcher's side of the hand-over, with a script standing in for the
// programs it starts. The helper itself runs in the end-to-end tests.
#include "core/startup/self_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program that appends its arguments, one "[...]" each, as a line.
void WriteRecorder(const std::string& path) {
  std::ofstream(path) << "#!/bin/sh\nprintf '[%s]' \"$@\" >> \"$(dirname \"$0\")/calls.txt\"\n"
                         "echo >> \"$(dirname \"$0\")/calls.txt\"\n";
  chmod(path.c_str(), 0755);
}

std::string WaitForLines(const std::string& path, size_t lines) {
  std::string text;
  for (int i = 0; i < 500; ++i) {
    text = ReadAll(path);
    if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
    std::this_thread::sleep_for(10ms);
  }
  return text;
}

TEST(RunProcess, SplitsTheArgumentTextByTheWindowsRules) {
  coretest::ScratchFolder scratch;
  WriteRecorder(scratch / "game.sh");
  EXPECT_EQ(RunProcess("", "a b", "").error, 2u);
  ASSERT_TRUE(RunProcess(scratch / "game.sh", "0123abcd \"win 64\" 2 a\\\"b", "").ok());
  EXPECT_EQ(WaitForLines(scratch / "calls.txt", 1), "[0123abcd][win 64][2][a\"b]\n");
}

TEST(LaunchSelfUpdateHelper, StartsOneExecutableCopyWithTheWordsAndItsLauncherId) {
  coretest::ScratchFolder scratch;
  scratch.EnterAsWorkingFolder();
  WriteRecorder(scratch / "launcher.exe");
  std::ofstream(scratch / "launcher_temp.exe") << "stale copy from an earlier run";
  chmod((scratch / "launcher_temp.exe").c_str(), 0644);

  ASSERT_FALSE(SelfUpdateHelperStarted());
  ASSERT_TRUE(LaunchSelfUpdateHelper("", false));
  EXPECT_TRUE(SelfUpdateHelperStarted());
  EXPECT_EQ(ReadAll(scratch / "launcher_temp.exe"), ReadAll(scratch / "launcher.exe"));
  EXPECT_EQ(fs::status(scratch / "launcher_temp.exe").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  const std::string call = "[replace][][][][" + std::to_string(getpid()) + "]\n";
  EXPECT_EQ(WaitForLines(scratch / "calls.txt", 1), call);

  // Exit after the update prompt already started one: no second helper.
  ASSERT_TRUE(LaunchSelfUpdateHelper("./launcher.exe", true));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(ReadAll(scratch / "calls.txt"), call);
}

}  // namespace
