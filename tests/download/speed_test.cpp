// The speed window, the once-a-second computation and the reports that go
// to telemetry and the download record, on a clock the test moves.
#include <gtest/gtest.h>

#include "core/context/window_messages.h"
#include "download/engine_fixture.h"

namespace dltest {
namespace {

// The tests share this clock, so SetUp puts it back to its start. FakeTick is a plain function
// that can be assigned to the engine's tickCount, and a test moves time by adding to g_tick.
uint32_t g_tick = 100000;
uint32_t FakeTick() { return g_tick; }

// One flat shape for the three kinds of report, so a test can check their order in a single list.
// The kind holds the report type, with the action id or event name after a colon for details and
// adjust events.
struct SinkCall {
  std::string kind, first, second, third, fourth;
};

class RecordingSink : public SpeedReportSink {
 public:
  void SendLauncherEvent(const std::string& printInfo, const std::string& speed,
                         const std::string& size, const std::string& actionType,
                         const std::string& step, bool now) override {
    // The last field joins three values, so a plain "now" in an expectation also says that
    // printInfo and step were empty.
    calls.push_back({"event", speed, size, actionType, printInfo + step + (now ? "now" : "")});
  }
  void SendLauncherDetail(const std::string& actionId, const std::string& a, const std::string& b,
                          const std::string& c) override {
    calls.push_back({"detail:" + actionId, a, b, c, ""});
  }
  void SendAdjustEvent(const std::string& eventName, const std::string& a, const std::string& b,
                       const std::string& c) override {
    calls.push_back({"adjust:" + eventName, a, b, c, ""});
  }
  std::vector<SinkCall> calls;
};

class SpeedTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_tick = 100000;
    engine().tickCount = FakeTick;
    engine().reportSink = &sink_;
    // Comes after the clock is replaced, so that the statistics start from the fake tick and not
    // from the real one.
    engine().ResetStats();
  }
  // One sample a second later than the last computation.
  void SampleAfter(uint32_t ms, double speed) {
    g_tick += ms;
    // The engine's stored tick is moved along with the clock, so both agree when the sample is
    // added.
    engine().nowTick = g_tick;
    engine().AddSpeedSample(speed);
  }
  RecordingSink sink_;
};

TEST_F(SpeedTest, ComputesOnceASecondAndTakesTheLowestOnlyFromAFullEnoughWindow) {
  engine().totalBytes = 10000000;
  engine().doneBytes = 2000000;
  SampleAfter(1000, 100000.9);
  EXPECT_EQ(engine().currentSpeed, 100000);  // samples are truncated; no transfer counts as one
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().message, LM_DOWNLOAD_SPEED);
  EXPECT_EQ(messages_.back().wParam, 80u);  // (10000000 - 2000000) / 100000 seconds
  EXPECT_EQ(messages_.back().lParam, 100000);

  const size_t sent = messages_.size();
  // At 999 ms the sample joins the window, but neither the speed nor the messages change; the next
  // computation takes it in.
  SampleAfter(999, 300000);  // too soon: only kept in the window
  EXPECT_EQ(engine().currentSpeed, 100000);
  EXPECT_EQ(messages_.size(), sent);
  EXPECT_EQ(engine().speedSamples.size(), 2u);

  // These 28 samples bring the window to 30, which is still too few for a lowest speed. The 31st
  // sample below is the first that sets one, together with the file being loaded at that moment.
  for (int i = 0; i < 28; ++i) SampleAfter(1000, 200000);
  EXPECT_EQ(engine().speedSamples.size(), 30u);
  EXPECT_EQ(engine().lowestSpeed, 100000000000);  // "none yet"
  engine().currentFile = "slow/file.bin";
  SampleAfter(1000, 10000);
  EXPECT_EQ(engine().speedSamples.size(), 31u);
  EXPECT_EQ(engine().lowestSpeed, engine().currentSpeed);
  EXPECT_EQ(engine().lowestSpeedFile, "slow/file.bin");
  // The 30 samples add up to 100000 + 300000 + 28 * 200000 = 6000000, a mean of 200000. The two
  // odd samples cancel out, so the correction term is 0. The slow sample then pulls the mean below
  // that, which makes it the lowest.
  EXPECT_EQ(engine().highestSpeed, 200000 + (100000 - 200000 + 300000 - 200000) / 30);
  EXPECT_EQ(engine().statBytes, 2000000);

  // 31 + 40 = 71 samples were added, but the window holds 60 at most.
  for (int i = 0; i < 40; ++i) SampleAfter(1000, 1);
  EXPECT_EQ(engine().speedSamples.size(), 60u);
}

TEST_F(SpeedTest, WhilePausedSamplesAreKeptButNothingIsComputed) {
  engine().paused = true;
  // Five seconds would be more than enough for a computation, so it is the pause that holds it
  // back.
  SampleAfter(5000, 5000);
  EXPECT_EQ(engine().currentSpeed, 0);
  EXPECT_EQ(engine().speedSamples.size(), 1u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SpeedTest, ReportsSendNothingStandingStillAndCountOnlyNewBytes) {
  // With no speed and no bytes both reports stay silent; for the detail the last argument, true,
  // asks for that.
  engine().ReportSpeed("done");
  engine().ReportSpeedDetail("22", "update_game_finish", true);
  EXPECT_TRUE(sink_.calls.empty());

  // Not moving, but asked to report anyway: under a second the average is
  // the current speed.
  engine().currentSpeed = 2097152;
  // The texts use powers of 1024: 2097152 / 1048576 gives "2.000" and 1073741824 bytes are exactly
  // "1.000".
  engine().statBytes = 1073741824;
  engine().ReportSpeedDetail("23", "apply_update_game_success", false);
  // One detail report makes two calls on the sink, the detail itself and an adjust event under the
  // given name.
  ASSERT_EQ(sink_.calls.size(), 2u);
  EXPECT_EQ(sink_.calls[0].kind, "detail:23");
  EXPECT_EQ(sink_.calls[0].first, "2.000");   // MB/s
  EXPECT_EQ(sink_.calls[0].second, "1.000");  // GB
  EXPECT_EQ(sink_.calls[0].third, "0");
  EXPECT_EQ(sink_.calls[1].kind, "adjust:apply_update_game_success");
  DownloadLogRecord& log = LauncherContext::Instance().downloadLog;
  EXPECT_EQ(log.downloadSize, 1073741824u);

  // The second report covers only what came since the first.
  g_tick += 4000;
  // 4 MiB in 4 seconds are 1048576 bytes a second, hence "1.000", and 4 / 1024 is 0.0039, shown as
  // "0.004".
  engine().statBytes = 1073741824 + 4 * 1048576;
  engine().ReportSpeed("done");
  // Gives the same speed as the ReportSpeed just before it, so that call must not move the
  // baseline: otherwise no new bytes would be left to report here.
  engine().ReportSpeedDetail("17", "download_game_finish", true);
  ASSERT_EQ(sink_.calls.size(), 5u);
  EXPECT_EQ(sink_.calls[2].kind, "event");
  EXPECT_EQ(sink_.calls[2].first, "1.000");
  EXPECT_EQ(sink_.calls[2].third, "done");
  EXPECT_EQ(sink_.calls[2].fourth, "now");
  EXPECT_EQ(sink_.calls[3].first, "1.000");
  EXPECT_EQ(sink_.calls[3].second, "0.004");
  EXPECT_EQ(sink_.calls[3].third, "4");
  EXPECT_EQ(log.downloadTime, 4u);
  EXPECT_EQ(log.downloadSpeed, 1048576u);

  // Below the baseline (after a whole-file retry) the texts stay at zero.
  engine().statBytes = 0;
  engine().ReportSpeedDetail("17", "download_game_finish", false);
  EXPECT_EQ(sink_.calls.back().first, "0.000");
  EXPECT_EQ(sink_.calls.back().second, "0.000");
}

// Pausing sends three reports, an event, a detail and an adjust event. Resuming adds just a detail
// and an adjust event, which brings the list to five.
TEST_F(SpeedTest, PauseAndResumeReportAndTellTheWindow) {
  engine().currentSpeed = 1000;
  engine().TogglePause();
  ASSERT_EQ(sink_.calls.size(), 3u);
  EXPECT_EQ(sink_.calls[0].third, "pause");
  EXPECT_EQ(sink_.calls[1].kind, "detail:15");
  EXPECT_EQ(sink_.calls[2].kind, "adjust:click_launch_pause_game");
  engine().TogglePause();
  ASSERT_EQ(sink_.calls.size(), 5u);
  EXPECT_EQ(sink_.calls[3].kind, "detail:16");
  EXPECT_EQ(sink_.calls[4].kind, "adjust:click_launch_continue_download_game");
  EXPECT_EQ(engine().currentSpeed, 0);  // the statistics start again
  EXPECT_EQ(engine().startTick, g_tick);
}

// ApplySpeedLimit may be called from a thread that is not the engine's; the effect is looked for
// after the engine's own thread has run Process. Its argument names the mode whose limit changed:
// 1 leaves the samples of an engine in mode 0 alone, 0 clears them.
TEST_F(SpeedTest, ASpeedLimitChangeFromAnotherThreadReachesOnlyTheCurrentMode) {
  engine().speedSamples = {1, 2, 3};
  std::thread ui([this] { engine().ApplySpeedLimit(1); });
  // Joined first, so the change has been handed over by the time Process runs.
  ui.join();
  engine().Process();
  EXPECT_EQ(engine().speedSamples.size(), 3u);  // the engine is in mode 0
  std::thread ui2([this] { engine().ApplySpeedLimit(0); });
  ui2.join();
  engine().Process();
  EXPECT_TRUE(engine().speedSamples.empty());
}

}  // namespace
}  // namespace dltest
