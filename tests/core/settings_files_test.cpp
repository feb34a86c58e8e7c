#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings_test_folder.h"

namespace {

using SettingsFiles = coretest::SettingsTestFolder;

TEST_F(SettingsFiles, EnvConfigTakesOnlyMembersOfTheExpectedType) {
  struct Case {
    const char* json;
    std::function<bool(const SettingsRecord&)> holds;
  };
  // A refused member keeps its default, which is 4096 for the speeds. 100.0 is taken because it is
  // whole, 100.5 is not, and 3000000000 is beyond a 32-bit signed integer while -2147483648 just
  // fits. The language code is not in the file: it follows from the number, 15 giving "de".
  const Case cases[] = {
      {R"({"downloadSpeed": "100"})", [](auto& s) { return s.downloadSpeed == 4096; }},
      {R"({"downloadSpeed": 100.0})", [](auto& s) { return s.downloadSpeed == 100; }},
      {R"({"downloadSpeed": 100.5})", [](auto& s) { return s.downloadSpeed == 4096; }},
      {R"({"downloadSpeed": 3000000000})", [](auto& s) { return s.downloadSpeed == 4096; }},
      {R"({"predlcSpeed": -2147483648})", [](auto& s) { return s.predlcSpeed == INT32_MIN; }},
      {R"({"closeToHide": 1})", [](auto& s) { return !s.closeToHide; }},
      {R"({"autoUpdate": false})", [](auto& s) { return !s.autoUpdate; }},
      {R"({"gamePath": 5})", [](auto& s) { return s.gamePath.empty(); }},
      {R"({"languageType": 15})",
       [](auto& s) { return s.languageType == 15 && s.languageCode == "de"; }},
      // Comments and trailing commas are part of the format.
      {"// hand-edited\n{\"predlcLimit\": true,}", [](auto& s) { return s.predlcLimit; }},
      {"null", [](auto& s) { return s == SettingsRecord{}; }},
  };
  for (const Case& c : cases) {
    // Without the reset, a value read in an earlier case could pass for the default that a later
    // case expects.
    LauncherContext::ResetForTesting();
    WriteFile("save/EnvConfig.json", c.json);
    // Reading succeeds even when the only member was refused, and also for a bare null; the result
    // tells about the file, not its members.
    EXPECT_TRUE(Context().ReadEnvConfig()) << c.json;
    EXPECT_TRUE(c.holds(Context().settings.Get())) << c.json;
  }
}

TEST_F(SettingsFiles, EnvConfigThatIsNoRecordReadsAsMissing) {
  EXPECT_FALSE(Context().ReadEnvConfig());
  // An empty text, a cut-off object, an array and a bare string all fail, unlike the bare null
  // accepted above.
  for (const char* text : {"", "{\"languageType\": ", "[1, 2]", "\"text\""}) {
    WriteFile("save/EnvConfig.json", text);
    EXPECT_FALSE(Context().ReadEnvConfig()) << text;
  }
  EXPECT_EQ(Context().settings.Get(), SettingsRecord{});
}

TEST_F(SettingsFiles, EnvConfigIsWrittenSortedWithTabsAndEscapes) {
  // WriteFile would create this folder, but here the context writes the file first, so the test
  // has to make it.
  std::filesystem::create_directory("save");
  Context().settings.Update([](SettingsRecord& s) {
    s.languageType = 15;
    s.gamePath = "/home/gr\xC3\xA9ta/Spiele";
    s.downloadLimit = true;
    s.downloadSpeed = 512;
    // The code is missing from the expected file text. It has to match the number 15 set above,
    // because reading derives it again and the last comparison covers the whole record.
    s.languageCode = "de";
  });
  Context().WriteEnvConfig();
  EXPECT_EQ(FileText("save/EnvConfig.json"),
            "{\n"
            "\t\"autoUpdate\" : true,\n"
            "\t\"automaticStart\" : false,\n"
            "\t\"closeToHide\" : false,\n"
            "\t\"downloadLimit\" : true,\n"
            "\t\"downloadSpeed\" : 512,\n"
            "\t\"gamePath\" : \"/home/gr\\u00e9ta/Spiele\",\n"
            "\t\"languageType\" : 15,\n"
            "\t\"predlcLimit\" : false,\n"
            "\t\"predlcSpeed\" : 4096\n"
            "}");
  const SettingsRecord written = Context().settings.Get();
  LauncherContext::ResetForTesting();
  ASSERT_TRUE(Context().ReadEnvConfig());
  EXPECT_EQ(Context().settings.Get(), written);
}

TEST_F(SettingsFiles, DownloadLogTakesNonNegativeWholeNumbersAndRoundTrips) {
  // The size is 2 to the power of 40 and needs more than 32 bits. The negative speed, the time
  // given as text and the version given as a number are skipped, so those three stay at their
  // defaults.
  WriteFile("save/Log.json",
            R"({"firstInstall": false, "downloadSize": 1099511627776, "downloadSpeed": -5,
                "downloadTime": "12", "downloadVersion": 3})");
  ASSERT_TRUE(Context().ReadDownloadLog());
  DownloadLogRecord expected;
  expected.firstInstall = false;
  expected.downloadSize = 1099511627776;
  EXPECT_EQ(Context().downloadLog, expected);

  // The largest unsigned 64-bit value would not survive a detour through a signed integer or a
  // double.
  Context().downloadLog.downloadTime = UINT64_MAX;
  Context().downloadLog.downloadVersion = "1_2_3";
  expected = Context().downloadLog;
  Context().WriteDownloadLog();
  LauncherContext::ResetForTesting();
  ASSERT_TRUE(Context().ReadDownloadLog());
  EXPECT_EQ(Context().downloadLog, expected);

  WriteFile("save/Log.json", "not json");
  EXPECT_FALSE(Context().ReadDownloadLog());
}

TEST_F(SettingsFiles, GidComesWholeFromSaveElseFromTheGameFolder) {
  Context().settings.Update([this](SettingsRecord& s) { s.gamePath = folder_ / "game"; });
  // With neither file present, reading has to clear an old value and not leave it standing.
  Context().gid = "stale";
  Context().ReadGid();
  EXPECT_EQ(Context().gid, "");

  WriteFile(folder_ / "game/save/gid.txt", "from-game");
  Context().ReadGid();
  EXPECT_EQ(Context().gid, "from-game");

  // The save folder wins over the game folder, and the text is kept whole, with its spaces and
  // line end.
  WriteFile("save/gid.txt", " 42 \r\n");
  Context().ReadGid();
  EXPECT_EQ(Context().gid, " 42 \r\n");
}

TEST_F(SettingsFiles, OverridesConvertScalarsAndTreatTheRestAsAbsent) {
  struct Case {
    const char* json;
    std::function<bool(const SettingOverrides&)> holds;
  };
  using List = std::vector<std::string>;
  // A nonzero number switches a gate on, but the text "true" does not. Text members take numbers
  // and booleans as their text, 7 becoming "7", while arrays and objects count as absent. A single
  // text serves as a list of one. For the intervals 2.9 is cut to 2 and true becomes 1, while "60"
  // and 1e12 both give 0.
  const Case cases[] = {
      {R"({"QaGate": 1})", [](auto& o) { return o.qaGate; }},
      {R"({"QaGate": 0.5, "DisableAutoEnterGame": true})",
       [](auto& o) { return o.qaGate && o.disableAutoEnterGame; }},
      {R"({"QaGate": "true"})", [](auto& o) { return !o.qaGate; }},
      {R"({"GateKey": 7})", [](auto& o) { return o.gateKey == "7"; }},
      {R"({"GateKey": false, "TrackURL": 2.5})",
       [](auto& o) { return o.gateKey == "false" && o.trackUrl == "2.5"; }},
      {R"({"GateKey": [1], "ActivityURL": {"a": 1}})",
       [](auto& o) { return o.gateKey.empty() && o.activityUrl.empty(); }},
      {R"({"GateURLs": "https://gate.invalid/"})",
       [](auto& o) { return o.gateUrls == List{"https://gate.invalid/"}; }},
      {R"({"GateURLs": ["https://b.invalid/", "https://a.invalid/"]})",
       [](auto& o) {
         // The list keeps the order of the file and is not sorted.
         return o.gateUrls == List{"https://b.invalid/", "https://a.invalid/"};
       }},
      {R"({"DlcURLs": [1, null, ["x"], "c"], "GateURLs": {"a": "b"}})",
       [](auto& o) {
         // The null and the nested array are dropped without leaving empty entries, so four
         // elements become two, and the number 1 becomes a text.
         return o.dlcUrls == List{"1", "c"} && o.gateUrls.empty();
       }},
      {R"({"AttributionURL": "http://127.0.0.1:9/v1/adjust", "PublicIpURL": "http://127.0.0.1:9/"})",
       [](auto& o) {
         return o.attributionUrl == "http://127.0.0.1:9/v1/adjust" &&
                o.publicIpUrl == "http://127.0.0.1:9/";
       }},
      {R"({"RefreshInterval": 2.9, "UpdateInterval": true})",
       [](auto& o) { return o.refreshInterval == 2 && o.updateInterval == 1; }},
      {R"({"RefreshInterval": "60", "UpdateInterval": 1e12})",
       [](auto& o) { return o.refreshInterval == 0 && o.updateInterval == 0; }},
      {R"({"GateKey": null, "QaGate": null})", [](auto& o) { return o == SettingOverrides{}; }},
      {R"([{"QaGate": true}])", [](auto& o) { return o == SettingOverrides{}; }},
  };
  for (const Case& c : cases) {
    LauncherContext::ResetForTesting();
    WriteFile("save/setting.json", c.json);
    Context().ReadSettingOverrides();
    EXPECT_TRUE(c.holds(Context().overrides)) << c.json;
  }
}

TEST_F(SettingsFiles, AFileThatIsThereButUnusableIsSaidInOneLineAndIgnored) {
  struct Case {
    const char* file;
    const char* content;  // nullptr: a FIFO; "/": a folder
    std::function<void()> read;
    const char* reason;
  };
  const Case cases[] = {
      {"setting.json", "{\"GateKey\" \"typo\"}", [] { Context().ReadSettingOverrides(); },
       "not JSON (Line 1, Column 12: "},
      {"setting.json", nullptr, [] { Context().ReadSettingOverrides(); },
       "cannot be read (not a regular file)"},
      {"EnvConfig.json", "[1]", [] { EXPECT_FALSE(Context().ReadEnvConfig()); },
       "not a JSON object"},
      {"Log.json", "", [] { EXPECT_FALSE(Context().ReadDownloadLog()); }, "empty, not JSON"},
      {"extra_config.txt", "install_package_type=full",
       [] { EXPECT_FALSE(Context().ReadExtraConfig()); }, "not JSON (Line 1, Column 1: "},
      {"gid.txt", "/", [] { Context().ReadGid(); }, "cannot be read (a folder, not a file)"},
  };
  for (const Case& c : cases) {
    LauncherContext::ResetForTesting();
    std::filesystem::remove_all("save");
    std::filesystem::create_directories("save");
    const std::string path = "save/" + std::string(c.file);
    if (c.content == nullptr) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.content) == "/") {
      std::filesystem::create_directories(path);
    } else {
      WriteFile(path, c.content);
    }
    testing::internal::CaptureStderr();
    c.read();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("launcher: ./" + path + ": " + c.reason)) << said;
    EXPECT_TRUE(said.ends_with("; ignored\n")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(Context().overrides, SettingOverrides{}) << c.file;
  }

  // Missing files are the usual case and go unsaid.
  LauncherContext::ResetForTesting();
  std::filesystem::remove_all("save");
  testing::internal::CaptureStderr();
  for (const Case& c : cases) c.read();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsFiles, ExtraConfigNamesTheInstallPackageType) {
  EXPECT_FALSE(Context().ReadExtraConfig());
  WriteFile("save/extra_config.txt", R"({"install_package_type": 3})");
  EXPECT_TRUE(Context().ReadExtraConfig());
  // The file was read, but the number is not turned into "3" as a scalar in setting.json would be.
  EXPECT_EQ(Context().installPackageType, "");
  WriteFile("save/extra_config.txt", R"({"install_package_type": "full"})");
  EXPECT_TRUE(Context().ReadExtraConfig());
  EXPECT_EQ(Context().installPackageType, "full");
}

}  // namespace
