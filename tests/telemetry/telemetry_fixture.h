// Fixed facts, clock and context values for the builders, and a fixture
// with a real worker thread, an engine of the test's own and a loopback sink
// behind the telemetry, attribution and echo addresses.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "base/thread_registry.h"
#include "core/context_test_threads.h"
#include "core/language/kit_language.h"
#include "core/scratch_folder.h"
#include "download/download_manager.h"
#include "telemetry/loopback_sink.h"
#include "telemetry/telemetry_environment.h"
#include "telemetry/telemetry_reading.h"

namespace teltest {

// Tests compare whole bodies with the date and time spelled out, so changing this breaks their
// expected texts.
inline constexpr std::time_t kFixedNow = 1700000000;  // 2023-11-14 22:13:20 UTC
inline constexpr char kGuid[] = "3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c";

inline TelemetryFacts FixedFacts() {
  TelemetryFacts facts;
  facts.deviceId = "box-7-42";
  facts.machineGuid = kGuid;
  facts.processorName = "Test CPU @ 3.0GHz";
  facts.cpuType = "Test CPU @ 3.0GHz";
  facts.windowsVersion = "6.1.0";
  facts.productName = "Debian GNU/Linux 12";
  facts.country = "TW";
  // Widened before the shift, as 5 << 30 does not fit a 32-bit int; the launcher event prints it
  // as 5.000.
  facts.gameDriveFree = uint64_t{5} << 30;
  return facts;
}

// The remote version is ahead of the local one and no pre-download is set; tests change single
// fields of their own copy.
inline TelemetryReading FixedReading() {
  TelemetryReading reading;
  reading.facts = FixedFacts();
  reading.now = kFixedNow;
  reading.installPackageType = "full";
  reading.gid = "g-1";
  reading.publicIp = "203.0.113.9";
  reading.language = "zh_TW";
  reading.systemLanguage = "zh_TW";
  reading.gamePath = "/home/玩家/Emberfall Game";
  reading.downloadSpeed = 4096;
  reading.localGameVersion = "1_2_3";
  reading.remoteGameVersion = "1_3_3";
  reading.downloadGameVersion = "1_3_3";
  // Stands for no low measured yet; the expected bodies contain the text this value is formatted
  // to.
  reading.lowestSpeed = DownloadManager::kNoLowestSpeed;
  reading.highestSpeed = 3 << 20;
  reading.lowestSpeedFile = "data/a.pak";
  return reading;
}

class TelemetryTest : public coretest::ContextThreads {
 protected:
  // The scratch folder is entered first because save is a relative path and would otherwise be
  // created in the folder the test was started from.
  void SetUp() override {
    ContextThreads::SetUp();
    folder_.EnterAsWorkingFolder();
    std::filesystem::create_directories("save");
    context().overrides.trackUrl = sink_.Url("/track/json_track?token=0123456789abcdef01234567");
    context().overrides.attributionUrl = sink_.Url("/v1/adjust");
    context().overrides.publicIpUrl = sink_.Url("/ip");
    engine_ = std::make_unique<DownloadManager>();
    engine_->Init();
    Telemetry().readFacts = [](const std::string&) { return FixedFacts(); };
    Telemetry().clock = [] { return kFixedNow; };
    // Reads the member at each call, so a test can change or clear localAddress_ after SetUp.
    Telemetry().localIpv4 = [this] { return localAddress_; };
    Telemetry().engine = engine_.get();
  }

  // The order matters: the worker stops before the engine it uses goes away, and the environment
  // that holds a bare pointer to that engine is reset before the engine is destroyed. The kit
  // language outlives the test, so it is set back by hand.
  void TearDown() override {
    StopWorker();
    Telemetry() = TelemetryEnvironment{};
    KitLanguageCode().Set("zh_CN");
    engine_.reset();
    ContextThreads::TearDown();
  }

  // Runs fn on the worker and returns when it has run.
  void OnWorker(const std::function<void()>& fn) {
    std::promise<void> done;
    // Capturing by reference works because this function waits below until the task has run. When
    // posting fails the assertion returns at once, as waiting would never end. Calling this from
    // the worker itself would block it for good.
    ASSERT_TRUE(nbase::PostTaskToThread(kWorkerThread, [&] {
      fn();
      done.set_value();
    }));
    done.get_future().wait();
  }

  DownloadManager& engine() { return *engine_; }

  coretest::ScratchFolder folder_;
  LoopbackSink sink_;
  std::unique_ptr<DownloadManager> engine_;
  std::string localAddress_ = "10.9.8.7";
};

}  // namespace teltest
