// The four JSON kinds built from one fixed reading: whole bodies compared
// byte for byte (member order, units, UTF-8 text), the members that come
// and go, and the pre-install rule.
#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

#include "core/text/json_text.h"
#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_fixture.h"

namespace teltest {
namespace {

// A parse failure is recorded with the body but does not stop the test; the caller then goes on
// with whatever root holds.
Json::Value Parsed(const std::string& body) {
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(ParseJsonText(body, root, errors)) << body;
  return root;
}

// Only the action is folded, from Install to install; uitype must keep the capitals it was given.
TEST(EventBodies, UiClickLowersTheActionOnly) {
  EXPECT_EQ(
      BuildUiClickEvent(FixedReading(), "Click_Button", "Install"),
      R"({"action":"install","event_date":"2023-11-14","event_time":"2023-11-14 22:13:20",)"
      R"("game_id":"10043","install_package_type":"full","log_type":"nvrolepcstarteruiclick",)"
      R"("pc_id":"box-7-42","uitype":"Click_Button"})");
}

// The caller's speed, size and time are passed through as text, while highest_speed is worked out
// from the reading: 3 << 20 bytes gives 3.000, so its unit is 1 << 20 bytes. The lowest_speed text
// is what kNoLowestSpeed turns into, so a reading without a measured low still sends the member.
// The machine GUID appears twice, as idfa and as machine_guid.
TEST(EventBodies, LauncherDetailWithItsSpeedBlock) {
  EXPECT_EQ(
      BuildLauncherDetail(FixedReading(), "17", "2.500", "1.250", "30"),
      R"({"action_id":"17","channel":"g-1","country":"TW","cpu":"Test CPU @ 3.0GHz",)"
      R"("download_game_version":"1_3_3","download_time":"30","event_date":"2023-11-14",)"
      R"("event_time":"2023-11-14 22:13:20","game_id":"10043","game_version":"1_2_3",)"
      R"("highest_speed":"3.000","idfa":"3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c",)"
      R"("install_package_type":"full","ip":"203.0.113.9","language":"zh_TW",)"
      R"("log_type":"nvrolepclauncherdetail","lowest_speed":"95367.430",)"
      R"("lowest_speed_location":"data/a.pak","machine_guid":"3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c",)"
      R"("pkg":"com.norvanegames.zeb.pc.tw","size":"1.250","speed":"2.500","system_type":"win",)"
      R"("system_ver":"6.1.0"})");
}

// The action id is compared as a whole string: 150 and 15 with a leading blank both stay without
// the block, which a prefix or numeric comparison would let through.
TEST(EventBodies, OnlyPausedAndFinishedDownloadsCarryTheSpeedBlock) {
  const char* speedMembers[] = {"download_time", "highest_speed",         "lowest_speed",
                                "size",          "lowest_speed_location", "speed"};
  struct Case {
    const char* actionId;
    bool carries;
  } cases[] = {{"15", true},  {"17", true},  {"22", true},   {"13", false},
               {"16", false}, {"23", false}, {"150", false}, {" 15", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actionId);
    const Json::Value body =
        Parsed(BuildLauncherDetail(FixedReading(), c.actionId, "2.500", "1.250", "30"));
    for (const char* member : speedMembers) EXPECT_EQ(body.isMember(member), c.carries) << member;
    // The block has six members, so a body has 18 without it and 24 with it. Counting also catches
    // a member that is new or lost elsewhere in the body. Both counts include country, which the
    // fixed facts supply.
    EXPECT_EQ(body.size(), c.carries ? 24u : 18u);
  }
}

// An empty country removes the member altogether instead of sending an empty string.
TEST(EventBodies, LauncherDetailLeavesOutAnUnknownCountry) {
  TelemetryReading reading = FixedReading();
  reading.facts.country.clear();
  EXPECT_FALSE(Parsed(BuildLauncherDetail(reading, "13", "0", "0", "0")).isMember("country"));
}

// The launcher event reports downloadGameVersion, here 1_4_0, and not the remote 1_3_3 that the
// fixed reading holds. The action is lowered from Pause to pause, and the free space of 5 << 30
// bytes becomes 5.000 in units of 1 << 30. Empty print_info and step are still sent as members.
TEST(EventBodies, LauncherEventOfASpeedReport) {
  TelemetryReading reading = FixedReading();
  reading.downloadGameVersion = "1_4_0";  // apart from the remote version on purpose
  EXPECT_EQ(
      BuildLauncherEvent(reading, "", "2.500", "1.250", "Pause", ""),
      R"({"action_type":"pause","download_game_version":"1_4_0","event_date":"2023-11-14",)"
      R"("event_time":"2023-11-14 22:13:20","game_id":"10043","game_version":"1_2_3",)"
      R"("highest_speed":"3.000","install_game_path":"/home/玩家/Emberfall Game",)"
      R"("install_launcher_path":true,"install_package_type":"full","ip":"203.0.113.9",)"
      R"("language":"zh_TW","left_capacity":"5.000","limit_speed":"4096",)"
      R"("log_type":"nvrolepclauncher","lowest_speed":"95367.430",)"
      R"("lowest_speed_location":"data/a.pak","machine_guid":"3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c",)"
      R"("pc_id":"box-7-42","print_info":"","size":"1.250","speed":"2.500","step":"",)"
      R"("system":"Debian GNU/Linux 12","system_language":"zh_TW"})");
}

// The text rungame together with the step pre_install, in any capitals, selects the rule: the text
// is emptied and if_install_play takes its place. The local version is 1_2_3 from the fixed
// reading, so the waiting 1_4_3 is ahead, and as this event is itself the launch the value is 1.
TEST(EventBodies, LauncherEventOfTheGameStartTakesThePreInstallRule) {
  TelemetryReading reading = FixedReading();
  reading.preDownloadVersion = "1_4_3";
  reading.remoteGameVersion = "1_2_3";
  reading.facts.gameDriveFree.reset();
  const std::string body = BuildLauncherEvent(reading, "rungame", "", "", "", "PRE_Install");
  // Searches the raw text because parsing would lose the order: the added member must sit in its
  // alphabetical place between its two neighbours.
  EXPECT_NE(body.find(R"("highest_speed":"3.000","if_install_play":"1","install_game_path")"),
            std::string::npos)
      << body;
  const Json::Value parsed = Parsed(body);
  EXPECT_EQ(parsed["print_info"], "");
  EXPECT_EQ(parsed["step"], "pre_install");
  // A drive whose free space is unknown is reported as 0.000, not left out.
  EXPECT_EQ(parsed["left_capacity"], "0.000");

  // Any other step keeps the text and has no such member.
  const Json::Value other = Parsed(BuildLauncherEvent(reading, "rungame", "", "", "", "play"));
  EXPECT_EQ(other["print_info"], "rungame");
  EXPECT_FALSE(other.isMember("if_install_play"));
  // So does the exception report's text, whatever its case.
  EXPECT_EQ(Parsed(BuildLauncherEvent(reading, "RunGame", "", "", "", "pre_install"))["print_info"],
            "RunGame");
}

// Three answers are possible: -1 when no pre-download is usable, 0 when one is waiting, and 1 when
// one is waiting while the game is launching or running. The third version part outweighs the
// second, so 9_0_2 is ahead of 9_9_1; 1_3_3 against 1_2_3 ties there and the second part decides.
// A pre-download beyond a newer remote version gives -1, but a remote equal to the local version
// does not rule it out, as remote_unknown_newer shows.
TEST(EventBodies, IfInstallPlayRule) {
  struct Case {
    const char* name;
    const char* preDownload;
    const char* local;
    const char* remote;
    bool launching;
    bool running;
    const char* expected;
  } cases[] = {
      {"no_predownload", "", "1_2_3", "1_3_3", true, true, "-1"},
      {"newer_waiting", "1_3_3", "1_2_3", "1_3_3", false, false, "0"},
      {"newer_launching", "1_3_3", "1_2_3", "1_3_3", true, false, "1"},
      {"newer_running", "1_3_3", "1_2_3", "1_3_3", false, true, "1"},
      {"remote_unknown_newer", "1_3_3", "1_2_3", "1_2_3", false, false, "0"},
      {"caught_up", "1_2_3", "1_2_3", "1_2_3", true, true, "-1"},
      {"beyond_remote", "1_4_3", "1_2_3", "1_3_3", true, true, "-1"},
      {"ranked_by_third_part", "9_0_2", "9_9_1", "9_9_1", false, false, "0"},
      {"no_game", "1_3_3", "", "", true, true, "-1"},
      {"unreadable", "x_3_3", "1_2_3", "1_3_3", true, true, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TelemetryReading reading = FixedReading();
    reading.preDownloadVersion = c.preDownload;
    reading.localGameVersion = c.local;
    reading.remoteGameVersion = c.remote;
    reading.facts.gameRunning = c.running;
    EXPECT_EQ(IfInstallPlayValue(reading, c.launching), c.expected);
  }
}

// An empty string means unchanged and drops its member, while a limit of 0 is a real value: the
// first body still sends pre_install_speed_limit as 0.
TEST(EventBodies, SettingsEventLeavesOutWhatDidNotChange) {
  EXPECT_EQ(
      BuildSettingsEvent(FixedReading(), "1", "2", 4096, 0),
      R"({"close_set":"2","event_date":"2023-11-14","event_time":"2023-11-14 22:13:20",)"
      R"("game_id":"10043","if_autostart":"1","install_package_type":"full",)"
      R"("install_speed_limit":"4096","language":"zh_TW","log_type":"nvrolepcstartersetting",)"
      R"("machine_guid":"3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c","pc_id":"box-7-42",)"
      R"("pre_install_speed_limit":"0"})");
  const Json::Value languageOnly = Parsed(BuildSettingsEvent(FixedReading(), "", "", 0, 2048));
  EXPECT_FALSE(languageOnly.isMember("if_autostart"));
  EXPECT_FALSE(languageOnly.isMember("close_set"));
  EXPECT_EQ(languageOnly["pre_install_speed_limit"], "2048");
}

}  // namespace
}  // namespace teltest
