// The posters against a loopback endpoint with a real worker thread: which
// kinds wait for the idle state's drain and which leave at once, the
// values each reads when it is built, the engine's reports and the
// launcher's wiring.
#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

#include "core/text/json_text.h"
#include "download/download_manager.h"
#include "telemetry/telemetry_fixture.h"
#include "telemetry/telemetry_install.h"
#include "telemetry/telemetry_posters.h"

namespace teltest {
namespace {

constexpr char kTrackPath[] = "/track/json_track";
constexpr char kJsonType[] = "application/json; charset=UTF-8";

// A failed parse is recorded without ending the test, so the member checks after it may fail too.
Json::Value Parsed(const std::string& body) {
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(ParseJsonText(body, root, errors)) << body;
  return root;
}

using TelemetryPosting = TelemetryTest;

// Three bodies share the telemetry address and one has an address of its own. The queue is walked
// by address first and by age within an address, so /aaa leaves before /track although it was
// queued last.
TEST_F(TelemetryPosting, QueuedBodiesLeaveOnePerDrainInAddressOrderOldestFirst) {
  SendUiClickEvent("click_button", "Play");
  SendSettingsEvent("0", "", 0, 0);
  SendLauncherEvent("", "", "", "", "install", false);
  // Queued last, but its address sorts before the telemetry endpoint's.
  OnWorker([this] { engine().Post("by address first", sink_.Url("/aaa"), false); });
  // Lets the worker finish the tasks the senders posted, so an empty sink means the bodies are
  // being held and not merely still on their way to the queue.
  DrainWorker();
  EXPECT_TRUE(sink_.Requests().empty()) << "queued kinds must wait for the drain";

  // The first slot only keeps the indexes in step with the requests: request 0 is the plain text
  // body, which is checked by itself and is not JSON.
  const char* expectedKinds[] = {"", "nvrolepcstarteruiclick", "nvrolepcstartersetting",
                                 "nvrolepclauncher"};
  for (size_t i = 0; i < 4; ++i) {
    OnWorker([this] { engine().SendQueuedPost(); });
    ASSERT_EQ(sink_.Requests().size(), i + 1) << "one body per drain";
  }
  // A fifth drain finds nothing left, and the count below must stay at four: a body is taken off
  // the queue when it is sent.
  OnWorker([this] { engine().SendQueuedPost(); });
  const auto requests = sink_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].path, "/aaa");
  EXPECT_EQ(requests[0].body, "by address first");
  for (size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].path, kTrackPath);
    EXPECT_EQ(requests[i].query, "token=0123456789abcdef01234567");
    EXPECT_EQ(requests[i].contentType, kJsonType);
    EXPECT_EQ(Parsed(requests[i].body)["log_type"], expectedKinds[i]);
  }
}

// The expected values come from the context and the engine as they stand when the events are sent.
// The remote and download versions differ so that the two events can be told apart: the detail
// must report 1_3_3 and the launcher event 1_4_0.
TEST_F(TelemetryPosting, ImmediateKindsArriveAtOnceWithTheValuesOfTheirBuildTime) {
  context().gid = "g-9";
  context().publicIp.Set("198.51.100.7");
  context().settings.Update([](SettingsRecord& s) {
    s.languageCode = "zh_TW";
    s.downloadSpeed = 1024;
    s.gamePath = "/games/x";
  });
  context().localGameVersion.Set("1_2_3");
  context().remoteGameVersion.Set("1_3_3");
  context().downloadGameVersion.Set("1_4_0");
  KitLanguageCode().Set("zh_TW");
  // One unit of 1 << 20 bytes, which the launcher event must print as 1.000.
  engine().lowestSpeed = 1 << 20;
  engine().lowestSpeedFile = "data/slow.pak";

  SendLauncherDetail("16", "1", "2", "3");
  SendAdjustEvent("click_launch_continue_download_game", "", "", "");
  // The final true asks for immediate sending; the queue test passes false for the same kind and
  // has to drain it.
  SendLauncherEvent("boom", "", "", "Exception", "", true);
  DrainWorker();

  const auto requests = sink_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const Json::Value detail = Parsed(requests[0].body);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].contentType, kJsonType);
  EXPECT_EQ(detail["action_id"], "16");
  EXPECT_EQ(detail["channel"], "g-9");
  EXPECT_EQ(detail["ip"], "198.51.100.7");
  EXPECT_EQ(detail["language"], "zh_TW");
  EXPECT_EQ(detail["download_game_version"], "1_3_3");
  // Action 16 is not one of the paused or finished downloads, so the speed given to it must not
  // appear.
  EXPECT_FALSE(detail.isMember("speed"));

  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/v1/adjust");
  EXPECT_EQ(requests[1].contentType, kJsonType);
  // rfind with position 0 matches only at the very start, so this checks the beginning of the
  // query. The package type is empty because this test sets none, yet its pair is still written.
  EXPECT_EQ(requests[1].query.rfind("activity_kind=pc_starter&install_package_type=&uuid=", 0), 0u)
      << requests[1].query;
  EXPECT_NE(requests[1].query.find("&gid=g-9&app_version=1_2_3&"), std::string::npos);
  EXPECT_NE(requests[1].query.find("&ip_address=198.51.100.7&language=zh_TW&"), std::string::npos);

  const Json::Value event = Parsed(requests[2].body);
  EXPECT_EQ(event["action_type"], "exception");
  EXPECT_EQ(event["print_info"], "boom");
  EXPECT_EQ(event["download_game_version"], "1_4_0");
  EXPECT_EQ(event["limit_speed"], "1024");
  EXPECT_EQ(event["install_game_path"], "/games/x");
  EXPECT_EQ(event["system_language"], "zh_TW");
  EXPECT_EQ(event["lowest_speed"], "1.000");
  EXPECT_EQ(event["lowest_speed_location"], "data/slow.pak");

  // Nothing may be left waiting either, which would mean that an event was both sent and queued.
  for (const auto& [url, bodies] : engine().queuedPosts) EXPECT_TRUE(bodies.empty()) << url;
}

// One ReportSpeedDetail makes two requests, the detail and the attribution query, and ReportSpeed
// adds a launcher event, hence three in that order.
TEST_F(TelemetryPosting, TheEnginesReportsBecomeEvents) {
  engine().reportSink = &PosterReportSink();
  OnWorker([this] {
    // A fixed tick of 10000 ms against a start of 0 makes the elapsed time exactly 10 s. The 20 <<
    // 20 bytes then give 20 / 10 = 2.000 for the speed and 20 / 1024, rounded to 0.020, for the
    // size.
    engine().tickCount = [] { return uint32_t{10000}; };
    engine().startTick = 0;
    engine().currentSpeed = 1;
    engine().statBytes = 20 << 20;  // over 10 s: 2 MB/s, 0.020 GB
    engine().ReportSpeedDetail("22", "update_game_finish", true);
    engine().ReportSpeed("done");
  });
  DrainWorker();

  const auto requests = sink_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const Json::Value detail = Parsed(requests[0].body);
  EXPECT_EQ(detail["action_id"], "22");
  EXPECT_EQ(detail["speed"], "2.000");
  EXPECT_EQ(detail["size"], "0.020");
  EXPECT_EQ(detail["download_time"], "10");
  EXPECT_NE(requests[1].query.find("&event_name=update_game_finish&event_value1=2.000"
                                   "&event_value2=0.020&event_value3=10&cpu_type="),
            std::string::npos)
      << requests[1].query;
  const Json::Value event = Parsed(requests[2].body);
  EXPECT_EQ(event["action_type"], "done");
  EXPECT_EQ(event["step"], "");
}

// Goes through the slots that InstallTelemetry fills instead of calling the senders, so a slot
// left empty or tied to the wrong sender fails here.
TEST_F(TelemetryPosting, InstallFillsTheContextsSlotsAndTheEnginesSink) {
  InstallTelemetry(context());
  EXPECT_EQ(DownloadManager::GetInstance().reportSink, &PosterReportSink());
  // The installed sink sits on the process-wide manager, not on the fixture's engine, so TearDown
  // would not remove it; clearing it here keeps it from later tests.
  DownloadManager::GetInstance().reportSink = nullptr;

  context().workerServices.sendSettingsEvent({"1", "2", 4096, 0});
  context().workerServices.sendLauncherEvent("rungame", "", "", "", "pre_install", false);
  DrainWorker();
  // Both events are of the queued kind and each drain sends one body, so two drains are needed.
  OnWorker([this] {
    engine().SendQueuedPost();
    engine().SendQueuedPost();
  });
  const auto requests = sink_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const Json::Value settings = Parsed(requests[0].body);
  EXPECT_EQ(settings["if_autostart"], "1");
  EXPECT_EQ(settings["close_set"], "2");
  EXPECT_EQ(settings["install_speed_limit"], "4096");
  const Json::Value start = Parsed(requests[1].body);
  EXPECT_EQ(start["step"], "pre_install");
  EXPECT_EQ(start["print_info"], "");
  // No pre-download version is set in this test, so the rule for the game start answers -1.
  EXPECT_EQ(start["if_install_play"], "-1");
}

// Covers one queued and one immediate kind: without a worker neither may reach the queue or the
// network. The worker has ended, so the engine can be read from the test's thread.
TEST_F(TelemetryPosting, EventsPostedWhileNoWorkerRunsAreLost) {
  StopWorker();
  SendUiClickEvent("click_button", "play");
  SendLauncherDetail("18", "", "", "");
  EXPECT_TRUE(engine().queuedPosts.empty());
  EXPECT_TRUE(sink_.Requests().empty());
}

}  // namespace
}  // namespace teltest
