/*
 * Checks how version texts and version maps are read from the launcher, game and update folders,
 * and how pre-downloads are judged complete or removed. Each test runs inside a new temporary
 * folder that is also the current directory, so relative paths such as game/version_map.txt lead
 * into it. A test writes files or sets context fields, calls the context, and then checks the
 * result together with the maps, texts or folder list that the call changed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/versions/version_map.h"

namespace {

namespace fs = std::filesystem;

// An MD5 sum has 32 hex digits, so this has a valid form. The round brackets matter: with braces
// it would be a string of two characters.
const std::string kMd5A(32, 'a');

// In this form the version is an entry among the files, and its md5 field holds the version text.
// The other form used below has a plain "version" text beside a "list".
std::string RootFormMap(const std::string& version) {
  return R"({"version": {"md5": ")" + version + R"(", "size": 0}, "a.dll": {"md5": ")" + kMd5A +
         R"(", "size": 3}})";
}

// Runs each test in a fresh launcher folder with a fresh context.
class LauncherFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    // mkdtemp replaces the six X in place, so it needs a writable string, and the same string then
    // holds the real path.
    std::string pattern = (fs::temp_directory_path() / "launcher_versions.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
    LauncherContext::ResetForTesting();
  }
  void TearDown() override {
    // The process must leave the folder before it is deleted; otherwise its current directory
    // would no longer exist and relative paths would fail in the next test.
    fs::current_path(previous_);
    fs::remove_all(folder_);
    LauncherContext::ResetForTesting();
  }

  static LauncherContext& Context() { return LauncherContext::Instance(); }

  static void Write(const fs::path& path, const std::string& text) {
    // A bare file name has an empty parent path, for which no folder is to be made. The temporary
    // stream below closes at the end of its statement, so the file is complete on return.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  static void UseGameFolder(const std::string& gamePath) {
    Context().settings.Update([&](SettingsRecord& s) { s.gamePath = gamePath; });
  }

  fs::path previous_;
  fs::path folder_;
};

using LauncherVersions = LauncherFolder;

TEST_F(LauncherVersions, LauncherVersionDefaultsUntilTheMapNamesOne) {
  Context().LoadLauncherVersion();
  // The default is written with dots, while a version from the map is taken over as it stands,
  // with underscores.
  EXPECT_EQ(Context().launcherVersion.Get(), "1.0.0");

  Write("launcher_version_map.txt", R"({"version": "1_4_0", "list": {}})");
  Context().LoadLauncherVersion();
  EXPECT_EQ(Context().launcherVersion.Get(), "1_4_0");
}

TEST_F(LauncherVersions, LocalGameVersionFillsTheThreeTexts) {
  Write("game/version_map.txt", RootFormMap("10076_3_5"));
  UseGameFolder("game");
  // Loading the local version also sets the remote one, so this text must disappear.
  Context().remoteGameVersion.Set("stale");
  Context().LoadLocalGameVersion();
  EXPECT_EQ(Context().localGameVersion.Get(), "10076_3_5");
  EXPECT_EQ(Context().remoteGameVersion.Get(), "10076_3_5");
  // 10076 is shown as 1.0.76, and the two last numbers change places: 3_5 ends as 5.3.
  EXPECT_EQ(Context().displayGameVersion.Get(), "1.0.76.5.3");
  EXPECT_FALSE(Context().GameVersionChanged());

  Context().remoteGameVersion.Set("10077_3_5");
  EXPECT_TRUE(Context().GameVersionChanged());
  // An unknown remote version does not count as a change, although the local text is still set.
  Context().remoteGameVersion.Set("");
  EXPECT_FALSE(Context().GameVersionChanged());

  // No map in the folder: every text is empty again.
  fs::remove("game/version_map.txt");
  Context().LoadLocalGameVersion();
  EXPECT_EQ(Context().localGameVersion.Get(), "");
  EXPECT_EQ(Context().displayGameVersion.Get(), "");
  EXPECT_FALSE(Context().GameVersionChanged());
}

TEST_F(LauncherVersions, GameFilesNeedAGameFolder) {
  // An empty game path names no folder: neither the launcher's nor "/".
  Write("version_map.txt", RootFormMap("1_2_3"));
  // Inside a named game folder both files would be accepted, so the results below come from the
  // empty path alone.
  Write("tmp_version_map.txt", "{}");
  UseGameFolder("");
  Context().LoadLocalGameVersion();
  EXPECT_EQ(Context().localGameVersion.Get(), "");
  EXPECT_FALSE(Context().LoadLocalGameVersionMap());
  EXPECT_FALSE(Context().HasTmpVersionMap());
}

TEST_F(LauncherVersions, LocalGameMapLoadsIntoItsKeyAndRefusesHostileNames) {
  UseGameFolder("game");
  // Planted so that a failed load has something to remove: the map under this key must end up
  // empty and not keep old entries.
  Context().ResetVersionMap("_local_game_version_")["stale"] = {kMd5A, 1};
  EXPECT_FALSE(Context().LoadLocalGameVersionMap());
  EXPECT_TRUE(Context().versionMaps["_local_game_version_"].empty());

  Write("game/version_map.txt", RootFormMap("1_2_3"));
  ASSERT_TRUE(Context().LoadLocalGameVersionMap());
  EXPECT_EQ(Context().versionMaps["_local_game_version_"],
            (VersionMap{{"a.dll", {kMd5A, 3}}, {"version", {"1_2_3", 0}}}));

  // The name climbs out of the game folder. It makes the whole map fail, and the entries from the
  // good load before are gone as well.
  Write("game/version_map.txt", R"({"list": {"../../outside.dll": {}}})");
  EXPECT_FALSE(Context().LoadLocalGameVersionMap());
  EXPECT_TRUE(Context().versionMaps["_local_game_version_"].empty());
}

TEST_F(LauncherVersions, ResetVersionMapReplacesTheMapUnderItsKey) {
  VersionMap& first = Context().ResetVersionMap("_remote_game_version_");
  first["a"] = {kMd5A, 1};
  VersionMap& again = Context().ResetVersionMap("_remote_game_version_");
  // The map is emptied in place under its key, so a reference taken earlier stays valid but loses
  // its entries.
  EXPECT_EQ(&first, &again);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(Context().versionMaps.size(), 1u);
}

TEST_F(LauncherVersions, TmpMapsAreFilesThatCanBeRead) {
  UseGameFolder("game");
  EXPECT_FALSE(Context().HasTmpVersionMap());
  fs::create_directories("game/tmp_version_map.txt");  // a folder of that name is no map
  EXPECT_FALSE(Context().HasTmpVersionMap());
  fs::remove("game/tmp_version_map.txt");
  // An empty file is enough here, because the check does not parse the content.
  Write("game/tmp_version_map.txt", "");
  EXPECT_TRUE(Context().HasTmpVersionMap());

  Context().preDownloadVersion.Set("11_0_0");
  EXPECT_FALSE(Context().PreDownloadInProgress());
  Write("update/predownload/11_0_0/tmp_predownload_version_map.txt", "{}");
  EXPECT_TRUE(Context().PreDownloadInProgress());

  // A version text that is not a plain folder name is never looked up.
  Write("update/tmp_predownload_version_map.txt", "{}");
  // Joined into the path, ".." would lead from update/predownload back to update, where the file
  // just written lies. The false result therefore shows that the name was refused before the
  // lookup.
  Context().preDownloadVersion.Set("..");
  EXPECT_FALSE(Context().PreDownloadInProgress());
  Context().preDownloadVersion.Set("");
  EXPECT_FALSE(Context().PreDownloadInProgress());
}

TEST_F(LauncherVersions, PreDownloadIsCompleteWhenItsMapNamesTheVersion) {
  LauncherContext& context = Context();
  EXPECT_EQ(context.CheckPreDownloadComplete(), -1);  // no pre-download version

  context.preDownloadVersion.Set("11_0_0");
  EXPECT_EQ(context.CheckPreDownloadComplete(), 1);  // no such folder listed

  // The folder is listed now, so the check goes on to its map. That file does not exist, and the
  // stale entries must still be cleared.
  context.preDownloadFolders = {"10_0_3", "11_0_0"};
  context.ResetVersionMap("_local_predownload_version_")["stale"] = {kMd5A, 1};
  EXPECT_EQ(context.CheckPreDownloadComplete(), 1);  // the map is missing
  EXPECT_TRUE(context.versionMaps["_local_predownload_version_"].empty());

  const fs::path map = "update/predownload/11_0_0/predownload_version_map.txt";
  // Complete means that the map loads and its "version" entry has an md5 equal to the pre-download
  // version. The hostile case has the right version text, but the name "../x" spoils the whole
  // map.
  const struct {
    std::string label;
    std::string text;
    int expected;
  } cases[] = {
      {"complete", RootFormMap("11_0_0"), 0},
      {"another version", RootFormMap("11_0_1"), 1},
      {"list form has no version entry", R"({"version": "11_0_0", "list": {}})", 1},
      {"hostile name", R"({"version": {"md5": "11_0_0"}, "../x": {}})", 1},
      {"empty", "", 1},
  };
  for (const auto& c : cases) {
    Write(map, c.text);
    EXPECT_EQ(context.CheckPreDownloadComplete(), c.expected) << c.label;
  }
  // A good map after the failed ones gives 0 again, so no failure sticks. The two entries are
  // "version" and "a.dll".
  Write(map, RootFormMap("11_0_0"));
  ASSERT_EQ(context.CheckPreDownloadComplete(), 0);
  EXPECT_EQ(context.versionMaps["_local_predownload_version_"].size(), 2u);
}

TEST_F(LauncherVersions, RemovesThePreDownloadsTheGameCaughtUpWith) {
  LauncherContext& context = Context();
  const std::vector<std::string> names = {"10_9_1", "10_0_3", "10_5_2",
                                          "11_0_0", "notes",  "10a_0_0"};
  // The file inside makes each folder non-empty, so removing one has to take its content along.
  for (const std::string& name : names) {
    Write(fs::path("update/predownload") / name / "x.bin", "x");
  }
  context.localGameVersion.Set("10_5_2");
  context.preDownloadFolders = names;
  // C outranks B: 10_9_1 is below 10_5_2, 10_0_3 above it.
  EXPECT_EQ(context.RemoveObsoletePreDownloads(), 2);
  // The result above counts deleted folders only: 10_9_1 and 10_5_2, since a version equal to the
  // installed one is obsolete too. 11_0_0 stays because its first number is higher. The order of
  // the remaining names is kept.
  EXPECT_EQ(context.preDownloadFolders, (std::vector<std::string>{"10_0_3", "11_0_0"}));
  EXPECT_FALSE(fs::exists("update/predownload/10_9_1"));
  EXPECT_FALSE(fs::exists("update/predownload/10_5_2"));
  EXPECT_TRUE(fs::exists("update/predownload/10_0_3/x.bin"));
  EXPECT_TRUE(fs::exists("update/predownload/11_0_0/x.bin"));
  // Names that are no plain version text leave the list but stay on disk.
  EXPECT_TRUE(fs::exists("update/predownload/notes/x.bin"));
  EXPECT_TRUE(fs::exists("update/predownload/10a_0_0/x.bin"));
}

TEST_F(LauncherVersions, RemoveObsoletePreDownloadsNeedsFoldersAndAnInstalledVersion) {
  LauncherContext& context = Context();
  context.localGameVersion.Set("10_5_2");
  // An empty list is no error: there is simply nothing to remove.
  EXPECT_EQ(context.RemoveObsoletePreDownloads(), 0);

  Write("update/predownload/1_0_0/x.bin", "x");
  context.preDownloadFolders = {"1_0_0"};
  context.localGameVersion.Set("");
  // Without an installed version nothing can be compared, so the call gives -1 and deletes
  // nothing. A text with dots is no plain version text and gives -2 below, also without touching
  // the list or the disk.
  EXPECT_EQ(context.RemoveObsoletePreDownloads(), -1);
  context.localGameVersion.Set("1.0.0");
  EXPECT_EQ(context.RemoveObsoletePreDownloads(), -2);
  EXPECT_EQ(context.preDownloadFolders, (std::vector<std::string>{"1_0_0"}));
  EXPECT_TRUE(fs::exists("update/predownload/1_0_0/x.bin"));
}

}  // namespace
