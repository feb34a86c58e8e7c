// The real launcher.exe as a process: the version-map modes, the single
// instance, an orderly end on SIGTERM, and starts past damaged files.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files/md5.h"
#include "platform/named_lock.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
namespace fs = std::filesystem;

// A missing file reads as the empty string, just like an empty one, so a poll may call this before
// the file exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched word
  // does not loop: in "aa", turning "a" into "aa" gives "aaaa" and ends. The searched word must
  // not be empty, as that matches at every position.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Gives each test its own tree below /tmp with a copy of the program, a runtime folder and a home.
// XDG_RUNTIME_DIR is set for the child through env_ and in the test process itself, so that
// NamedLock::IsHeld here and the launcher under test use the same runtime folder.
class LauncherProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/launcher_e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "launcher";
    runtime_ = root_ / "runtime";
    fs::create_directories(folder_);
    fs::create_directories(runtime_);
    // A runtime folder has to be private to its user, and create_directories leaves the mode to
    // the umask.
    chmod(runtime_.c_str(), 0700);
    fs::copy_file(LAUNCHER_EXE, folder_ / "launcher.exe");
    env_ = {"XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "home/.config").string(),
            "XDG_DATA_HOME=" + (root_ / "home/.local/share").string()};
    const char* old = getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (old != nullptr) oldRuntime_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    if (oldRuntime_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    }
    fs::remove_all(root_);
  }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& words = {}) {
    std::vector<std::string> argv = {(folder_ / "launcher.exe").string()};
    argv.insert(argv.end(), words.begin(), words.end());
    // Started from elsewhere: the launcher must make its own folder current.
    return std::make_unique<ChildProcess>(argv, root_.string(), env_);
  }

  // The same start with the launcher's stderr going to the file stderrPath.
  std::unique_ptr<ChildProcess> StartSavingStderr(const fs::path& stderrPath) {
    // The paths go in as $0 and $1, so the script text needs no escaping for them. exec puts the
    // launcher in the shell's place under the same process id, so Signal and WaitForExit act on
    // the launcher itself.
    const std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"",
                                           (folder_ / "launcher.exe").string(),
                                           stderrPath.string()};
    return std::make_unique<ChildProcess>(argv, root_.string(), env_);
  }

  fs::path root_, folder_, runtime_;
  std::vector<std::string> env_;
  std::string oldRuntime_;
};

// The layout counts to the byte: tabs, the blank that ends the "list" line, no newline after the
// last brace. Names stand in byte order, capitals first, so LomaN.ttf precedes cef/libcef.so. The
// test fills in the words between @ signs; the other sizes follow from the bytes it writes, such
// as 2 for "LN" and 9 for "pak bytes".
constexpr const char kGoldenLauncherMap[] =
    "{\n"
    "\t\"list\" : \n"
    "\t{\n"
    "\t\t\"LomaN.ttf\" : \n"
    "\t\t{\n"
    "\t\t\t\"md5\" : \"faccf5fbece5d95182fae0726ddadd4b\",\n"
    "\t\t\t\"size\" : 2\n"
    "\t\t},\n"
    "\t\t\"NotoSansHans-Regular.ttf\" : \n"
    "\t\t{\n"
    "\t\t\t\"md5\" : \"d41d8cd98f00b204e9800998ecf8427e\",\n"
    "\t\t\t\"size\" : 0\n"
    "\t\t},\n"
    "\t\t\"cef/libcef.so\" : \n"
    "\t\t{\n"
    "\t\t\t\"md5\" : \"28c0e66b4c6753d89ecf33d472309046\",\n"
    "\t\t\t\"size\" : 3\n"
    "\t\t},\n"
    "\t\t\"cef/locales/zh-TW.pak\" : \n"
    "\t\t{\n"
    "\t\t\t\"md5\" : \"@PAK_MD5@\",\n"
    "\t\t\t\"size\" : 9\n"
    "\t\t},\n"
    "\t\t\"launcher.exe\" : \n"
    "\t\t{\n"
    "\t\t\t\"md5\" : \"@LAUNCHER_MD5@\",\n"
    "\t\t\t\"size\" : @LAUNCHER_SIZE@\n"
    "\t\t},\n"
    "\t\t\"resources.zip\" : \n"
    "\t\t{\n"
    "\t\t\t\"md5\" : \"@ZIP_MD5@\",\n"
    "\t\t\t\"size\" : 6\n"
    "\t\t}\n"
    "\t},\n"
    "\t\"version\" : \"1_2_3\"\n"
    "}";

TEST_F(LauncherProcessTest, MakeVersionWritesTheGoldenMapOfTheLaunchersFiles) {
  WriteAll(folder_ / "resources.zip", "skin!\n");
  WriteAll(folder_ / "LomaN.ttf", "LN");
  WriteAll(folder_ / "NotoSansHans-Regular.ttf", "");
  WriteAll(folder_ / "cef/libcef.so", "cef");
  WriteAll(folder_ / "cef/locales/zh-TW.pak", "pak bytes");
  WriteAll(folder_ / "unrelated.txt", "not listed");

  auto child = Start({"make_version", "1_2_3"});
  ASSERT_EQ(child->WaitForExit(10s), 0);

  std::string md5;
  int64_t size = 0;
  std::string golden = kGoldenLauncherMap;
  // The next call overwrites both results, so the launcher's size must go into the text first. It
  // is a placeholder because it depends on the build.
  ASSERT_TRUE(FileMd5Hex((folder_ / "launcher.exe").string(), md5, size));
  golden = Replace(golden, "@LAUNCHER_MD5@", md5);
  golden = Replace(golden, "@LAUNCHER_SIZE@", std::to_string(size));
  ASSERT_TRUE(FileMd5Hex((folder_ / "resources.zip").string(), md5, size));
  golden = Replace(golden, "@ZIP_MD5@", md5);
  ASSERT_TRUE(FileMd5Hex((folder_ / "cef/locales/zh-TW.pak").string(), md5, size));
  golden = Replace(golden, "@PAK_MD5@", md5);
  EXPECT_EQ(ReadAll(folder_ / "launcher_version_map.txt"), golden);
  // A mode does its job and ends: no settings, no lock.
  EXPECT_FALSE(fs::exists(folder_ / "save"));
}

TEST_F(LauncherProcessTest, MakeVersionDefaultsAndTheDependenceMap) {
  // These are the two bytes that LomaN.ttf has in the golden map, hence the same md5. The listed
  // name counts from the launcher folder and keeps its dependence/ prefix.
  WriteAll(folder_ / "dependence/sub/a.dll", "LN");
  // An empty version word makes the map say 1.0.0.
  auto child = Start({"make_dependence_version", ""});
  ASSERT_EQ(child->WaitForExit(10s), 0);
  EXPECT_EQ(ReadAll(folder_ / "dependence_version_map.txt"),
            "{\n"
            "\t\"list\" : \n"
            "\t{\n"
            "\t\t\"dependence/sub/a.dll\" : \n"
            "\t\t{\n"
            "\t\t\t\"md5\" : \"faccf5fbece5d95182fae0726ddadd4b\",\n"
            "\t\t\t\"size\" : 2\n"
            "\t\t}\n"
            "\t},\n"
            "\t\"version\" : \"1.0.0\"\n"
            "}");

  auto again = Start({"make_version", ""});
  ASSERT_EQ(again->WaitForExit(10s), 0);
  EXPECT_NE(ReadAll(folder_ / "launcher_version_map.txt").find("\"version\" : \"1.0.0\""),
            std::string::npos);
}

TEST_F(LauncherProcessTest, OneInstanceAtATimeAlsoAfterAKill) {
  auto first = Start();
  // Without this wait the second process could take the lock first and the roles would be swapped.
  ASSERT_TRUE(testsupport::WaitUntil([] { return NamedLock::IsHeld("_ZEB_LAUNCHER_TW"); }, 10s));

  auto second = Start();
  EXPECT_EQ(second->WaitForExit(5s), 0);
  EXPECT_TRUE(first->Running());

  // SIGKILL cannot be caught, so the launcher runs no clean-up; the lock has to come free through
  // the death of the process alone.
  first->Signal(SIGKILL);
  first->WaitForExit(5s);
  // Checked before the third start, so that the wait below can only be met by the third launcher.
  EXPECT_FALSE(NamedLock::IsHeld("_ZEB_LAUNCHER_TW"));

  auto third = Start();
  EXPECT_TRUE(testsupport::WaitUntil([] { return NamedLock::IsHeld("_ZEB_LAUNCHER_TW"); }, 10s));
  EXPECT_TRUE(third->Running());
}

TEST_F(LauncherProcessTest, SigtermEndsInOrderAndWritesTheDownloadRecord) {
  auto launcher = Start();
  ASSERT_TRUE(testsupport::WaitUntil([] { return NamedLock::IsHeld("_ZEB_LAUNCHER_TW"); }, 10s));
  // The start-up load has written the settings by the time the lock is held
  // and the threads run; give it the moment it needs.
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return fs::exists(folder_ / "save/EnvConfig.json"); }, 10s));
  // Removed so that a record found after the exit must have been written after this point. It is
  // no error if the file is not there.
  fs::remove(folder_ / "save/Log.json");
  launcher->Signal(SIGTERM);
  EXPECT_EQ(launcher->WaitForExit(5s), 0);
  EXPECT_TRUE(fs::exists(folder_ / "save/Log.json"));
  EXPECT_FALSE(NamedLock::IsHeld("_ZEB_LAUNCHER_TW"));
}

TEST_F(LauncherProcessTest, ReplaceModeOfTheRealProgramHandsOverAndDeletesItself) {
  // The helper is the launcher's own copy; the "new" launcher is any program.
  fs::copy_file(LAUNCHER_EXE, folder_ / "launcher_temp.exe");
  fs::create_directories(folder_ / "update");
  fs::copy_file(std::string(TOOLS_DIR) + "/fake_game", folder_ / "update/launcher.exe",
                fs::copy_options::overwrite_existing);
  WriteAll(folder_ / "update/cef/libcef.so", "new cef");
  WriteAll(folder_ / "update/cef_update.txt", "[\"cef/libcef.so\", \"../outside.txt\"]");
  // Seen from update/, the entry "../outside.txt" leads to this file; seen from the launcher
  // folder, it leads to the one in root_. A helper that followed the entry would turn "untouched"
  // into "would escape".
  WriteAll(folder_ / "outside.txt", "would escape");
  WriteAll(root_ / "outside.txt", "untouched");
  // The relative paths count from the launcher folder although the helper is started in root_. The
  // empty last word means that no program is to be started afterwards.
  std::vector<std::string> argv = {(folder_ / "launcher_temp.exe").string(), "replace",
                                   "./update/launcher.exe", "./launcher.exe", ""};
  ChildProcess helper(argv, root_.string(), env_);
  ASSERT_EQ(helper.WaitForExit(20s), 0);

  std::string md5, expected;
  int64_t size = 0;
  ASSERT_TRUE(FileMd5Hex((folder_ / "launcher.exe").string(), md5, size));
  ASSERT_TRUE(FileMd5Hex(std::string(TOOLS_DIR) + "/fake_game", expected, size));
  EXPECT_EQ(md5, expected);
  EXPECT_EQ(access((folder_ / "launcher.exe").c_str(), X_OK), 0);
  EXPECT_EQ(ReadAll(folder_ / "cef/libcef.so"), "new cef");
  EXPECT_EQ(ReadAll(root_ / "outside.txt"), "untouched");
  EXPECT_FALSE(fs::exists(folder_ / "launcher_temp.exe"));
}

// Whether the file holds line, waiting up to 10 s for it to appear.
bool SaysLine(const fs::path& file, const std::string& line) {
  // The newline belongs to the search, so a line that is only half written does not count yet.
  // Text in front of the line is accepted.
  return testsupport::WaitUntil(
      [&] { return ReadAll(file).find(line + "\n") != std::string::npos; }, 10s);
}

TEST_F(LauncherProcessTest, AFifoNamedSettingJsonDoesNotHoldTheStart) {
  fs::create_directories(folder_ / "save");
  // Opening a FIFO for reading normally blocks until a writer opens it, and this test never
  // provides one.
  ASSERT_EQ(mkfifo((folder_ / "save/setting.json").c_str(), 0600), 0);
  const fs::path said = root_ / "stderr.txt";
  auto launcher = StartSavingStderr(said);

  EXPECT_TRUE(SaysLine(said,
                       "launcher: ./save/setting.json: cannot be read (not a regular file); "
                       "ignored"))
      << ReadAll(said);
  ASSERT_TRUE(testsupport::WaitUntil([] { return NamedLock::IsHeld("_ZEB_LAUNCHER_TW"); }, 10s));
  // A start stuck on the FIFO would never answer the quit request.
  launcher->Signal(SIGTERM);
  EXPECT_EQ(launcher->WaitForExit(5s), 0);
}

TEST_F(LauncherProcessTest, AGarbageKeyStoreIsKeptAsideAndTheLauncherStarts) {
  const fs::path storeFolder = root_ / "home/.config/zeb-launcher";
  // Both closing braces are absent. The text is 36 characters long, so the parser reports column
  // 37, one past the end, as the message below expects.
  const std::string garbage = "{\"SOFTWARE\\\\Other\": {\"kept\": \"value\"";
  WriteAll(storeFolder / "registry.json", garbage);
  const fs::path said = root_ / "stderr.txt";
  auto launcher = StartSavingStderr(said);

  // The end of the name is not known beforehand, so the folder is searched by prefix. Returning
  // every match lets the wait below insist on exactly one copy.
  const auto keptAside = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(storeFolder)) {
      if (entry.path().filename().string().starts_with("registry.json.unreadable-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  };
  ASSERT_TRUE(testsupport::WaitUntil([&] { return keptAside().size() == 1; }, 10s));
  EXPECT_EQ(ReadAll(keptAside()[0]), garbage);
  ASSERT_TRUE(testsupport::WaitUntil([] { return NamedLock::IsHeld("_ZEB_LAUNCHER_TW"); }, 10s));
  EXPECT_TRUE(launcher->Running());
  launcher->Signal(SIGTERM);
  EXPECT_EQ(launcher->WaitForExit(5s), 0);

  const std::string line = "launcher: " + (storeFolder / "registry.json").string() +
                           ": not JSON (Line 1, Column 37: Missing ',' or '}'";
  // Read after the launcher has ended, so the check that the line is said once covers the whole
  // run.
  const std::string text = ReadAll(said);
  const size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;  // said once
  EXPECT_NE(text.find("; kept aside as " + keptAside()[0].filename().string() +
                      ", the store starts empty\n"),
            std::string::npos)
      << text;
  // The store in use is a fresh, well-formed one.
  EXPECT_TRUE(ReadAll(storeFolder / "registry.json").starts_with("{"));
}

}  // namespace
