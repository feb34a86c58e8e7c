/*
 * Exercises FileKeyStore, which keeps registry-like keys and text values in one JSON file and
 * mirrors the autostart value as a desktop entry in a second folder. The tests write through the
 * store or through WriteHklmString and DeleteHklmValue, then look at the files on disk and at a
 * second store over the same path. Damaged stores are written by hand to check that the old
 * content is moved aside, reported once on stderr and replaced by an empty store. The last tests
 * cover the per-user paths and the quoting of the Exec line.
 */
#include "core/settings/file_key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/scoped_env.h"
#include "core/scratch_folder.h"
#include "core/settings/autostart_entry.h"
#include "core/settings/registry_values.h"
#include "core/text/json_text.h"

namespace {

constexpr const char* kFontsKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

class FileKeyStoreTest : public ::testing::Test {
 protected:
  coretest::ScratchFolder scratch_;
  // Must stay below scratch_: members are initialised in declaration order, and both paths are
  // built from the scratch folder.
  FileKeyStore store_{scratch_ / "config/zeb-launcher/registry.json", scratch_ / "autostart"};
};

TEST_F(FileKeyStoreTest, KeepsTextValuesUnderKeysInOneJsonFile) {
  EXPECT_EQ(store_.ReadString(kFontsKey, "Loma (TrueType)"), std::nullopt);
  ASSERT_TRUE(store_.CanWrite(kFontsKey));
  ASSERT_TRUE(store_.WriteString(kFontsKey, "Loma (TrueType)", "LomaN.ttf"));
  ASSERT_TRUE(
      store_.WriteString(kFontsKey, "思源黑体 CN Bold (TrueType)", "SourceHanSansCNBold.ttf"));
  // An empty text is a value of its own: it reads back as "", whereas an absent value reads as
  // nullopt.
  ASSERT_TRUE(store_.WriteString("Other", "x", ""));
  EXPECT_EQ(store_.ReadString(kFontsKey, "Loma (TrueType)"), "LomaN.ttf");
  EXPECT_EQ(store_.ReadString(kFontsKey, "思源黑体 CN Bold (TrueType)"), "SourceHanSansCNBold.ttf");
  EXPECT_EQ(store_.ReadString("Other", "x"), "");
  // Key names are compared with their case, so "other" does not find "Other".
  EXPECT_EQ(store_.ReadString("other", "x"), std::nullopt);

  // A second store over the same file sees the same values.
  FileKeyStore again(store_.storePath(), scratch_ / "autostart");
  EXPECT_EQ(again.ReadString(kFontsKey, "Loma (TrueType)"), "LomaN.ttf");

  EXPECT_TRUE(store_.DeleteValue(kFontsKey, "Loma (TrueType)"));
  EXPECT_TRUE(store_.DeleteValue(kFontsKey, "Loma (TrueType)"));  // already gone
  EXPECT_TRUE(store_.DeleteValue("Other", "x"));
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJsonText(ReadAll(store_.storePath()), root, errors));
  EXPECT_EQ(root.getMemberNames(), std::vector<std::string>{kFontsKey});  // empty keys go
  // Only the Source Han Sans value is left under the fonts key, since the Loma value was deleted
  // above.
  EXPECT_EQ(root[kFontsKey].size(), 1u);
}

// The files beside the store whose names begin with its own.
std::vector<std::string> KeptAside(const std::string& storePath) {
  std::vector<std::string> names;
  const std::filesystem::path store(storePath);
  for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
    const std::string name = entry.path().filename().string();
    // The suffix ".unreadable-" is part of the match, so the store file itself is not counted.
    if (name.starts_with(store.filename().string() + ".unreadable-")) names.push_back(name);
  }
  return names;
}

TEST_F(FileKeyStoreTest, AnUnusableStoreIsKeptAsideOnceBeforeAnyWrite) {
  ASSERT_TRUE(store_.WriteString("K", "a", "1"));
  // The first text is cut off after 22 characters, so the parser reports column 23, just past its
  // end. The second is valid JSON but an array, which cannot hold named keys.
  const struct {
    std::string damage;
    std::string reason;
  } cases[] = {
      {"{\"K\": {\"a\": \"1\", \"b\": ", "not JSON (Line 1, Column 23: Syntax error: "},
      {"[1, 2]", "not a JSON object;"},
  };
  for (const auto& [damage, reason] : cases) {
    // Clears the kept-aside file of the previous case; otherwise the count of one below would fail
    // on the second round.
    std::filesystem::remove_all(scratch_ / "config/zeb-launcher");
    // This call has to bring the folder back, because the ofstream on the next line creates a file
    // but no parent folders.
    ASSERT_TRUE(store_.CanWrite("K"));
    std::ofstream(store_.storePath(), std::ios::trunc) << damage;

    // The capture spans a read, a write and a delete, so a message repeated by a later call would
    // show up in the newline count.
    testing::internal::CaptureStderr();
    EXPECT_EQ(store_.ReadString("K", "a"), std::nullopt) << damage;
    ASSERT_TRUE(store_.WriteString("K", "b", "2")) << damage;
    ASSERT_TRUE(store_.DeleteValue("K", "c")) << damage;
    const std::string said = testing::internal::GetCapturedStderr();

    const std::vector<std::string> aside = KeptAside(store_.storePath());
    ASSERT_EQ(aside.size(), 1u) << damage;
    // Moving aside must keep the damaged text byte for byte, so that its content can still be
    // recovered.
    EXPECT_EQ(ReadAll(scratch_ / "config/zeb-launcher/" + aside[0]), damage);
    EXPECT_TRUE(said.starts_with("launcher: " + store_.storePath() + ": " + reason)) << said;
    EXPECT_TRUE(said.ends_with("; kept aside as " + aside[0] + ", the store starts empty\n"))
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(store_.ReadString("K", "b"), "2") << damage;
  }
}

TEST_F(FileKeyStoreTest, AStoreThatIsNoFileIsKeptAsideToo) {
  // Makes the store path itself a folder, and a non-empty one, so it has to be moved as a whole.
  std::filesystem::create_directories(store_.storePath() + "/inside");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(store_.WriteString("K", "a", "1"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(": cannot be read (a folder, not a file); kept aside as "), std::string::npos)
      << said;
  ASSERT_EQ(KeptAside(store_.storePath()).size(), 1u);
  EXPECT_EQ(store_.ReadString("K", "a"), "1");

  // Kept aside within the same second: the second name differs.
  ASSERT_EQ(unlink(store_.storePath().c_str()), 0);
  // A FIFO without a writer blocks an ordinary opening for reading, so this also shows that the
  // store recognises the file type without waiting.
  ASSERT_EQ(mkfifo(store_.storePath().c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(store_.WriteString("K", "a", "2"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
  // The folder from the first half and the FIFO are both still there; a reused name would have
  // left one.
  EXPECT_EQ(KeptAside(store_.storePath()).size(), 2u);
  EXPECT_EQ(store_.ReadString("K", "a"), "2");
}

TEST_F(FileKeyStoreTest, AStoreThatCannotBeCreatedRefusesWrites) {
  // A plain file where the parent folder should be makes creation fail whatever the permissions,
  // so the test also holds for root.
  std::ofstream(scratch_ / "plain") << "a file, not a folder";
  FileKeyStore blocked(scratch_ / "plain/registry.json", scratch_ / "autostart");
  EXPECT_FALSE(blocked.CanWrite("K"));
  EXPECT_FALSE(blocked.WriteString("K", "a", "1"));
  EXPECT_FALSE(blocked.DeleteValue("K", "a"));
  EXPECT_EQ(WriteHklmString(&blocked, "K", "", "a", "1"), -1);
}

TEST_F(FileKeyStoreTest, AutostartValueWritesAndRemovesTheSessionEntry) {
  const std::string program = scratch_ / "Emberfall Launcher/launcher.exe";
  const std::string entry = scratch_ / "autostart/zeb-launcher.desktop";

  // WriteHklmString returns 1 when it wrote something, 0 when the value already held and -1 on
  // failure; the three results are told apart throughout these tests.
  EXPECT_EQ(
      WriteHklmString(&store_, kAutostartKey, kAutostartFallbackKey, kAutostartValueName, program),
      1);
  ASSERT_TRUE(Exists(entry));
  // The path contains a space, so Exec must carry it in double quotes to remain one argument.
  EXPECT_NE(ReadAll(entry).find("\nExec=\"" + program + "\"\n"), std::string::npos);
  EXPECT_EQ(
      WriteHklmString(&store_, kAutostartKey, kAutostartFallbackKey, kAutostartValueName, program),
      0);

  // Removed behind the launcher's back: the value no longer holds, so the
  // next write puts the entry back.
  ASSERT_EQ(unlink(entry.c_str()), 0);
  EXPECT_EQ(
      WriteHklmString(&store_, kAutostartKey, kAutostartFallbackKey, kAutostartValueName, program),
      1);
  EXPECT_TRUE(Exists(entry));

  EXPECT_TRUE(DeleteHklmValue(&store_, kAutostartKey, kAutostartFallbackKey, kAutostartValueName));
  EXPECT_FALSE(Exists(entry));
  EXPECT_EQ(store_.ReadString(std::string(kAutostartKey), std::string(kAutostartValueName)),
            std::nullopt);
  // Deleting a value that is already gone counts as success, as it does for DeleteValue.
  EXPECT_TRUE(DeleteHklmValue(&store_, kAutostartKey, kAutostartFallbackKey, kAutostartValueName));
}

TEST_F(FileKeyStoreTest, AnUnquotableProgramWritesNothing) {
  // A line break cannot be expressed in the quoted Exec line. The write is refused before either
  // place changes, so entry and stored value stay in step.
  EXPECT_EQ(WriteHklmString(&store_, kAutostartKey, "", kAutostartValueName, "/a\nb"), -1);
  EXPECT_FALSE(Exists(scratch_ / "autostart/zeb-launcher.desktop"));
  EXPECT_EQ(store_.ReadString(std::string(kAutostartKey), std::string(kAutostartValueName)),
            std::nullopt);
}

TEST(FileKeyStore, ForUserLivesUnderTheConfigHome) {
  coretest::ScratchFolder scratch;
  coretest::ScopedEnv env;
  // Has to come before ForUser, whose paths are derived from the environment.
  env.PointHomeAt(scratch.path());
  const std::unique_ptr<FileKeyStore> store = FileKeyStore::ForUser();
  EXPECT_EQ(store->storePath(), scratch / ".config/zeb-launcher/registry.json");
  ASSERT_TRUE(store->WriteString(std::string(kAutostartKey), std::string(kAutostartValueName),
                                 "/opt/l/launcher.exe"));
  EXPECT_TRUE(Exists(scratch / ".config/autostart/zeb-launcher.desktop"));

  // A relative XDG_CONFIG_HOME is treated as unset, so the path falls back to .config under the
  // home folder.
  env.Set("XDG_CONFIG_HOME", "relative/is/ignored");
  EXPECT_EQ(FileKeyStore::ForUser()->storePath(), scratch / ".config/zeb-launcher/registry.json");
}

// Two layers of escaping apply. A double quote, dollar sign or backtick first gets one backslash
// for the Exec quoting, and then each backslash is doubled for the desktop file's string value, so
// $ ends up behind two backslashes. A backslash becomes two and then four. A percent sign is
// doubled because a single one starts a field code. Line breaks and tabs yield nullopt.
TEST(QuoteExecArgument, DesktopEntryQuoting) {
  const struct {
    const char* argument;
    std::optional<std::string> quoted;
  } cases[] = {
      {"/opt/launcher/launcher.exe", "\"/opt/launcher/launcher.exe\""},
      {"/home/a b/launcher.exe", "\"/home/a b/launcher.exe\""},
      {"/x/\"q\"", "\"/x/\\\\\"q\\\\\"\""},
      {"/x/$HOME`id`", "\"/x/\\\\$HOME\\\\`id\\\\`\""},
      {"/x\\y", "\"/x\\\\\\\\y\""},  // four backslashes for one
      {"/100%/l", "\"/100%%/l\""},
      {"/x/\ny", std::nullopt},
      {"/x/\ty", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted) << c.argument;
}

}  // namespace
