// The attribution query: its exact text, the event values only for the
// three download events, and the encoding that keeps every value inside
// its own pair.
#include <gtest/gtest.h>

#include <string>

#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_fixture.h"

namespace teltest {
namespace {

// The gid holds a space, an ampersand and an equals sign. Sent raw it would end early and add a
// pair named x; encoded as g%201%26x%3Dy it stays one value. The colons of the IPv6 address become
// %3A in the same way, while the dots in 2.500 pass unchanged.
TEST(AdjustQuery, ExactTextWithEncodedValues) {
  TelemetryReading reading = FixedReading();
  reading.gid = "g 1&x=y";
  reading.publicIp = "2001:db8::1";
  EXPECT_EQ(BuildAdjustQuery(reading, "update_game_finish", "2.500", "1.250", "30"),
            "activity_kind=pc_starter&install_package_type=full"
            "&uuid=3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c&gid=g%201%26x%3Dy&app_version=1_2_3"
            "&app_id=com.norvanegames.zeb.pc.tw&app_name=com.norvanegames.zeb.pc.tw"
            "&package_name=com.norvanegames.zeb.pc.tw&created_at=1700000000&store=pc"
            "&game_id=_ZEB_GAME_TW&ip_address=2001%3Adb8%3A%3A1&language=zh_TW&os_version=6.1.0"
            "&event_name=update_game_finish&event_value1=2.500&event_value2=1.250"
            "&event_value3=30&cpu_type=Test%20CPU%20%40%203.0GHz");
}

// The last case differs from a download event only in its capitals and must carry nothing, so the
// name is matched with case.
TEST(AdjustQuery, EventValuesOnlyForTheDownloadEvents) {
  struct Case {
    const char* eventName;
    bool carries;
  } cases[] = {{"click_launch_pause_game", true},    {"download_game_finish", true},
               {"update_game_finish", true},         {"click_launch_start_open", false},
               {"apply_update_game_success", false}, {"Update_Game_Finish", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eventName);
    const std::string query = BuildAdjustQuery(FixedReading(), c.eventName, "a", "b", "c");
    const std::string tail = std::string("event_name=") + c.eventName + "&";
    const size_t at = query.find(tail);
    ASSERT_NE(at, std::string::npos);
    // Compares all that follows the event name up to the end of the query, so an extra, missing or
    // reordered pair fails as well.
    EXPECT_EQ(query.substr(at + tail.size()),
              std::string(c.carries ? "event_value1=a&event_value2=b&event_value3=c&" : "") +
                  "cpu_type=Test%20CPU%20%40%203.0GHz");
  }
}

// Encoding goes byte by byte, not by character: the two UTF-8 bytes C3 A9 of one letter become
// %C3%A9. A percent sign itself turns into %25, so decoding gives back the same text.
TEST(AdjustQuery, PercentEncodingKeepsOnlyUnreservedBytes) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d?e#f+g%h/i", "a%20b%26c%3Dd%3Fe%23f%2Bg%25h%2Fi"},
      {"\xc3\xa9\t\n", "%C3%A9%09%0A"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace teltest
