/*
 * Checks how settings are read at start and how changed settings are applied. The LoadConfig tests
 * prepare files under save, load them and compare the files with the record in memory, because the
 * two may differ in language and game folder. The ApplySettings tests change a copy of the current
 * record, hand it over and check the stored record, the written file, the speed limit calls and
 * the settings event. The key store and the worker services are replaced by fakes that belong to
 * the fixture.
 */
#include "core/context/launcher_context_config.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/launcher_folders.h"
#include "core/settings/registry_values.h"
#include "core/text/json_text.h"
#include "fake_key_store.h"
#include "settings_test_folder.h"

namespace {

// A file that cannot be read or parsed gives a fresh null value and never a half-filled root.
// Looking up a name in it gives null again, which differs from every expected number or flag, so
// the check fails without a crash.
Json::Value FileJson(const std::string& path) {
  std::string text;
  Json::Value root;
  std::string errors;
  if (!ReadTextFile(path, text) || !ParseJsonText(text, root, errors)) return Json::Value();
  return root;
}

using LoadConfig = coretest::SettingsTestFolder;

TEST_F(LoadConfig, FirstStartWritesTheLocaleLanguageButRunsTheForcedOne) {
  // With this file beside the test program, the first start would choose the program's own folder
  // and the default folder checks below would not hold.
  ASSERT_FALSE(std::filesystem::exists(ExecutableFolder() + "QUIL.exe"));
  setenv("LANG", "de_DE.UTF-8", 1);
  Context().LoadConfig();

  EXPECT_TRUE(Context().firstRun);
  EXPECT_TRUE(Context().closeChoicePending);
  const Json::Value file = FileJson("save/EnvConfig.json");
  EXPECT_EQ(file["languageType"], 15);
  EXPECT_EQ(file["gamePath"], DefaultGameFolder());
  EXPECT_EQ(file["downloadSpeed"], 4096);
  EXPECT_EQ(file["autoUpdate"], true);

  // The file keeps index 15, taken from the German locale, while the running settings use 4 and
  // zh_TW. The forced language never reaches the file.
  const SettingsRecord settings = Context().settings.Get();
  EXPECT_EQ(settings.languageType, 4);
  EXPECT_EQ(settings.languageCode, "zh_TW");
  EXPECT_EQ(settings.gamePath, DefaultGameFolder());
  EXPECT_EQ(ChannelName().Get(), "TW");

  EXPECT_EQ(FileJson("save/Log.json")["firstInstall"], true);
  EXPECT_EQ(Context().downloadLog, DownloadLogRecord{});
  // The key has underscores where the value has blanks. at() throws for an unknown key, which
  // would also fail the test.
  EXPECT_EQ(Context().GetFileRenameMap().at("QUIL_Data/Resources/unity_default_resources"),
            "QUIL_Data/Resources/unity default resources");
  EXPECT_EQ(Context().GetFileRenameMap().size(), 2u);
}

TEST_F(LoadConfig, ExistingFilesAreReadAndNotRewritten) {
  const std::string env = R"({"languageType": 6, "gamePath": "", "closeToHide": true})";
  WriteFile("save/EnvConfig.json", env);
  WriteFile("save/Log.json", R"({"firstInstall": false, "downloadVersion": "1_0_2"})");
  WriteFile("save/gid.txt", "g-17");
  WriteFile("save/extra_config.txt", R"({"install_package_type": "mini"})");
  WriteFile("save/setting.json", R"({"GateKey": 7})");
  setenv("LANG", "de_DE.UTF-8", 1);
  // Three sources now name a language: 6 in the file, German in LANG and fr on the command line.
  // The settings still end up with 4.
  CommandLine().hasLanguageCode = true;
  CommandLine().languageCode = "fr";
  Context().LoadConfig();

  EXPECT_FALSE(Context().firstRun);
  EXPECT_FALSE(Context().closeChoicePending);
  const SettingsRecord settings = Context().settings.Get();
  EXPECT_TRUE(settings.closeToHide);
  // An empty game folder falls back to the default in memory only.
  EXPECT_EQ(settings.gamePath, DefaultGameFolder());
  EXPECT_EQ(settings.languageType, 4);
  // Compared as whole text: neither the default game folder nor index 4 may be written back.
  EXPECT_EQ(FileText("save/EnvConfig.json"), env);
  EXPECT_FALSE(Context().downloadLog.firstInstall);
  EXPECT_EQ(Context().downloadLog.downloadVersion, "1_0_2");
  EXPECT_EQ(Context().gid, "g-17");
  EXPECT_EQ(Context().installPackageType, "mini");
  // The file holds the number 7, and the override keeps it as text.
  EXPECT_EQ(Context().overrides.gateKey, "7");
}

TEST_F(LoadConfig, UnparsableFilesCountAsMissing) {
  // This text breaks off after a comma and is no JSON at all. The "[]" below is valid JSON but no
  // object, and it counts as missing too.
  WriteFile("save/EnvConfig.json", R"({"languageType": 6,)");
  WriteFile("save/Log.json", "[]");
  Context().LoadConfig();
  EXPECT_TRUE(Context().firstRun);
  EXPECT_EQ(FileJson("save/EnvConfig.json")["languageType"], 0);
  EXPECT_EQ(FileJson("save/Log.json")["firstInstall"], true);
}

TEST_F(LoadConfig, GameExecutableBesideTheLauncherMakesItsFolderTheGameFolder) {
  EXPECT_EQ(FirstStartGamePath(folder_.path() + "/", "/default"), "/default");
  // A folder with the right name must not count; only the regular file written further down does.
  // The path goes in with a final slash and the chosen game folder comes back without one.
  std::filesystem::create_directory(folder_ / "QUIL.exe");
  EXPECT_EQ(FirstStartGamePath(folder_.path() + "/", "/default"), "/default");
  std::filesystem::remove(folder_ / "QUIL.exe");
  WriteFile(folder_ / "QUIL.exe", "MZ");
  EXPECT_EQ(FirstStartGamePath(folder_.path() + "/", "/default"), folder_.path());
}

class ApplySettings : public coretest::SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    // No test of this fixture calls LoadConfig, so the folder that receives EnvConfig.json is made
    // by hand.
    std::filesystem::create_directory("save");
    InstallServices();
  }

  // Kept apart from SetUp because a context reset loses these entries, and a test that resets must
  // call it again. The lambdas write into the fixture, so their records outlive a context.
  void InstallServices() {
    Context().keyStore = &keyStore_;
    Context().workerServices.applySpeedLimit = [this](int mode) { limitCalls_.push_back(mode); };
    Context().workerServices.sendSettingsEvent = [this](const SettingsEventArgs& args) {
      events_.push_back(args);
    };
  }

  // On Linux this link leads to the running program, the path expected as the autostart value.
  static std::string ExecutablePath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
  }

  coretest::FakeKeyStore keyStore_;
  std::vector<int> limitCalls_;
  std::vector<SettingsEventArgs> events_;
};

TEST_F(ApplySettings, UnchangedSettingsWriteNothingAndSendNothing) {
  // The record is handed back unchanged, so even the settings file must not appear.
  Context().ApplySettings(Context().settings.Get());
  EXPECT_FALSE(std::filesystem::exists("save/EnvConfig.json"));
  EXPECT_TRUE(limitCalls_.empty());
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(Context().languageChanged);
}

TEST_F(ApplySettings, EachChangeMarksItsLimitAndEvent) {
  struct Case {
    const char* name;
    void (*change)(SettingsRecord&);
    std::vector<int> limitCalls;
    SettingsEventArgs event;
    bool languageChanged;
  };
  // Limit call 0 belongs to the game download and 1 to the pre-download. A changed speed calls its
  // limit even while that limit is off, but the event carries the speed only when the limit is on:
  // "both limits" calls 0 and 1, yet reports 4096 for the game and 0 for the pre-download.
  const Case cases[] = {
      {"language", [](SettingsRecord& s) { s.languageType = 15; }, {}, {}, true},
      {"game folder", [](SettingsRecord& s) { s.gamePath = "/games/x"; }, {}, {}, false},
      {"close to tray",
       [](SettingsRecord& s) { s.closeToHide = true; },
       {},
       {"", "1", 0, 0},
       false},
      {"game limit on",
       [](SettingsRecord& s) { s.downloadLimit = true; },
       {0},
       {"", "", 4096, 0},
       false},
      {"game speed only", [](SettingsRecord& s) { s.downloadSpeed = 100; }, {0}, {}, false},
      {"pre-download limit",
       [](SettingsRecord& s) {
         s.predlcLimit = true;
         s.predlcSpeed = 200;
       },
       {1},
       {"", "", 0, 200},
       false},
      {"both limits",
       [](SettingsRecord& s) {
         s.downloadLimit = true;
         s.predlcSpeed = 1;
       },
       {0, 1},
       {"", "", 4096, 0},
       false},
      {"auto update", [](SettingsRecord& s) { s.autoUpdate = false; }, {}, {}, false},
  };
  for (const Case& c : cases) {
    // Starts each case from the default record, so one case's change cannot count as a change in
    // the next.
    LauncherContext::ResetForTesting();
    InstallServices();
    SettingsRecord next = Context().settings.Get();
    c.change(next);
    Context().ApplySettings(next);

    SCOPED_TRACE(c.name);
    EXPECT_EQ(limitCalls_, c.limitCalls);
    // Each change sends exactly one event, even one with nothing to report, such as a new game
    // folder.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].autostart, c.event.autostart);
    EXPECT_EQ(events_[0].closeSetting, c.event.closeSetting);
    EXPECT_EQ(events_[0].gameLimit, c.event.gameLimit);
    EXPECT_EQ(events_[0].preDownloadLimit, c.event.preDownloadLimit);
    EXPECT_EQ(Context().languageChanged, c.languageChanged);
    SettingsRecord stored = Context().settings.Get();
    // ApplySettings works out the code from the language index, so the changed copy still has the
    // old one. It is taken over before the whole records are compared.
    next.languageCode = stored.languageCode;
    EXPECT_EQ(stored, next);
    // Reads back the file just written; equal records show that saving lost no field. Index 15
    // also survives this, so ReadEnvConfig alone does not force the language.
    ASSERT_TRUE(Context().ReadEnvConfig());
    EXPECT_EQ(Context().settings.Get(), stored);
    // These lists belong to the fixture, so the context reset does not empty them.
    limitCalls_.clear();
    events_.clear();
  }
}

TEST_F(ApplySettings, LanguageCodeFollowsTheIndexAndFallsBackToEnglish) {
  SettingsRecord next = Context().settings.Get();
  next.languageType = 15;
  Context().ApplySettings(next);
  EXPECT_EQ(Context().settings.Get().languageCode, "de");
  // An index without a language is stored as given; only the code falls back.
  next.languageType = 40;
  Context().ApplySettings(next);
  EXPECT_EQ(Context().settings.Get().languageType, 40);
  EXPECT_EQ(Context().settings.Get().languageCode, "en");
}

TEST_F(ApplySettings, AutostartFollowsTheKeyStoreResult) {
  const std::pair<std::string, std::string> value{std::string(kAutostartKey),
                                                  std::string(kAutostartValueName)};
  SettingsRecord on = Context().settings.Get();
  on.automaticStart = true;

  Context().ApplySettings(on);  // written: 1
  EXPECT_TRUE(Context().settings.Get().automaticStart);
  EXPECT_EQ(keyStore_.values[value], ExecutablePath());
  EXPECT_EQ(events_.back().autostart, "1");

  SettingsRecord off = on;
  off.automaticStart = false;
  Context().ApplySettings(off);
  EXPECT_FALSE(keyStore_.values.contains(value));
  EXPECT_EQ(events_.back().autostart, "0");

  // Puts the value back behind the context's back, as if the store already held it. The write
  // count must stay at 1, from the first call.
  keyStore_.values[value] = ExecutablePath();
  Context().ApplySettings(on);  // already held: 0
  EXPECT_TRUE(Context().settings.Get().automaticStart);
  EXPECT_EQ(keyStore_.writes, 1);

  // Switched off while the store still works, so that the next call is a real change from off to
  // on.
  Context().ApplySettings(off);
  keyStore_.failWrites = true;
  events_.clear();
  Context().ApplySettings(on);  // failed: -1
  // The record, the event and the file all follow what the store holds and not what was asked for.
  EXPECT_FALSE(Context().settings.Get().automaticStart);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].autostart, "0");
  EXPECT_EQ(FileJson("save/EnvConfig.json")["automaticStart"], false);

  // Having no key store counts like a failed write.
  Context().keyStore = nullptr;
  Context().ApplySettings(on);
  EXPECT_FALSE(Context().settings.Get().automaticStart);
}

}  // namespace
