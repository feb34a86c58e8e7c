// The public-address lookup against a loopback echo service: what each
// reply stores, the fall-back to the local address, the start events that
// follow every answer and carry the stored address, and asking only while
// the address is unknown.
#include "telemetry/public_ip_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "telemetry/telemetry_builders.h"
#include "telemetry/telemetry_fixture.h"

namespace teltest {
namespace {

using PublicIpLookup = TelemetryTest;

TEST_F(PublicIpLookup, EachReplyStoresAnAddressAndTheStartEventsFollow) {
  struct Case {
    const char* name;
    SinkReply reply;
    const char* stored;
  } cases[] = {
      {"address_and_line_end", {200, "198.51.100.7\n"}, "198.51.100.7"},
      {"ipv6_with_blanks", {200, " 2001:db8::7\r\n"}, "2001:db8::7"},
      {"server_error", {500, "198.51.100.7"}, "10.9.8.7"},
      {"empty", {200, ""}, "10.9.8.7"},
      {"blanks_only", {200, " \t\r\n"}, "10.9.8.7"},
      {"query_smuggling", {200, "1.2.3.4&x=y"}, "10.9.8.7"},
      {"blank_inside", {200, "1.2.3.4 5"}, "10.9.8.7"},
      {"web_page", {200, "<html>1.2.3.4</html>"}, "10.9.8.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.Clear();
    sink_.SetReply("/ip", c.reply);
    // The previous case left an address behind, and a known address would stop the next lookup
    // from being sent.
    context().publicIp.Set("");
    bool asked = false;
    OnWorker([&asked] { asked = RequestPublicIp(4); });
    DrainWorker();  // the start events the answer posted
    EXPECT_TRUE(asked);
    EXPECT_EQ(context().publicIp.Get(), c.stored);

    const auto requests = sink_.Requests();
    // One lookup and two start events: the launcher detail with action 13 and the attribution
    // query.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/ip");
    EXPECT_NE(requests[1].body.find(R"("action_id":"13")"), std::string::npos);
    EXPECT_NE(requests[1].body.find(std::string(R"("ip":")") + c.stored + "\""), std::string::npos)
        << requests[1].body;
    EXPECT_EQ(requests[2].path, "/v1/adjust");
    // The JSON body carries the address as it is, but the query carries it encoded: 2001:db8::7
    // must appear as 2001%3Adb8%3A%3A7.
    EXPECT_NE(requests[2].query.find("&ip_address=" + PercentEncode(c.stored) + "&"),
              std::string::npos)
        << requests[2].query;
    // The start event carries no values, so cpu_type has to follow its name directly.
    EXPECT_NE(requests[2].query.find("&event_name=click_launch_start_open&cpu_type="),
              std::string::npos)
        << requests[2].query;
  }
}

// Runs three lookups in turn: one that fails with nothing to fall back on and leaves the address
// empty, one that is therefore allowed to ask again and succeeds, and one that must not ask
// because the address is now known.
TEST_F(PublicIpLookup, AsksOnlyWhileTheAddressIsUnknown) {
  EXPECT_EQ(PublicIpUrl(), sink_.Url("/ip"));
  sink_.SetReply("/ip", {503, ""});
  localAddress_.clear();  // no local address either: the events carry none
  bool asked = false;
  OnWorker([&asked] { asked = RequestPublicIp(4); });
  DrainWorker();
  EXPECT_TRUE(asked);
  EXPECT_EQ(context().publicIp.Get(), "");

  sink_.SetReply("/ip", {200, "203.0.113.5"});
  OnWorker([&asked] { asked = RequestPublicIp(4); });
  DrainWorker();
  EXPECT_TRUE(asked) << "the next launcher check asks again";
  EXPECT_EQ(context().publicIp.Get(), "203.0.113.5");

  // Forgets the requests of the first two lookups, so the empty check below speaks for the third
  // alone.
  sink_.Clear();
  OnWorker([&asked] { asked = RequestPublicIp(4); });
  DrainWorker();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(sink_.Requests().empty());
}

TEST(PublicIpUrlDefault, IsTheBuiltInAddressWithoutAnOverride) {
  LauncherContext::ResetForTesting();
  EXPECT_EQ(PublicIpUrl(), "https://ip.emberfall.invalid/");
}

}  // namespace
}  // namespace teltest
