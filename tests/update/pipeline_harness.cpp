/*
 * Runs the real update pipeline against local fake servers, a fake clock and a fake window. The
 * constructor redirects the process-wide context, clock, disk query and texts, and the destructor
 * puts them back or clears them, so only one harness may live at a time. Start must come before
 * any stepping, since each step runs work on the worker thread and then pumps the UI loop. The
 * waiting methods all repeat such steps until the state they look for shows up or real time runs
 * out.
 */
#include "pipeline_harness.h"

#include <filesystem>
#include <fstream>

#include "core/context/window_messages.h"
#include "core/files/file_read.h"
#include "core/language/language_strings.h"
#include "core/settings/disk_space_check.h"
#include "download/download_engine_install.h"
#include "download/download_manager.h"
#include "telemetry/telemetry_install.h"
#include "update/update_pipeline_install.h"

namespace updtest {

namespace {

// The texts the states look up, in place of a language file.
constexpr const char kTestTexts[] =
    "STRING_ERROR_UPDATE = Update failed\n"
    "STRING_ERROR_NOTICE = NOTICE\n"
    "STRING_ERROR_UPDATE_FILE_OCCUPIED = Files are in use\n";

constexpr uint64_t kPlentyOfSpace = uint64_t{1} << 40;

}  // namespace

std::string ReadFile(const std::string& path) {
  std::string text;
  ReadTextFile(path, text);
  return text;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

PipelineHarness::PipelineHarness(FakeUpdateServers& servers) : servers_(servers) {
  folder_.EnterAsWorkingFolder();
  gameFolder_ = folder_ / "game";
  std::filesystem::create_directories(folder_ / "save");
  std::filesystem::create_directories(gameFolder_);

  // The fake clock goes in before the loop and the installs, so none of them starts on real time.
  previousClock_ = nbase::SetClock(&clock_);
  uiLoop_ = std::make_unique<nbase::MessageLoop>();
  EXPECT_TRUE(nbase::RegisterThread(kUiThread));

  LauncherContext::ResetForTesting();
  LauncherContext& context = LauncherContext::Instance();
  context.uiHost = &window_;
  context.mainWindow = 1;
  SettingsRecord settings;
  settings.gamePath = gameFolder_;
  context.settings.Set(settings);
  // Every address points at the fake servers before the installs run, so nothing they set up can
  // begin with another one.
  context.overrides.gateUrls = {servers.Base("gate")};
  context.overrides.publicIpUrl = servers.Base("echo") + "ip";
  context.overrides.trackUrl = servers.Base("track") + "track/json_track";
  context.overrides.attributionUrl = servers.Base("adjust") + "v1/adjust";
  // A retried check would start the game otherwise.
  context.overrides.disableAutoEnterGame = true;
  InstallDownloadEngine(context);
  InstallTelemetry(context);
  InstallUpdatePipeline(context);

  // Short limits let a stalled transfer fail within seconds of real time.
  DownloadTimeouts& timeouts = DownloadManager::GetInstance().timeouts;
  timeouts.rangeConnectMs = timeouts.probeConnectMs = timeouts.memoryConnectMs = 2000;
  timeouts.getConnectMs = timeouts.postConnectMs = 2000;
  timeouts.probeTotalMs = timeouts.memoryTotalMs = timeouts.getTotalMs = 5000;
  timeouts.postTotalMs = 5000;
  timeouts.lowSpeedSeconds = 5;
  previousQuery_ = DiskSpaceQuery();
  DiskSpaceQuery() = [](const std::string&) { return std::optional<uint64_t>(kPlentyOfSpace); };
  LanguageStrings::GetInstance().LoadFromMemory(kTestTexts);
}

PipelineHarness::~PipelineHarness() {
  // The worker ends first, while the loop, clock and context it uses still exist. The loop is
  // pumped once more before it goes, and the clock is put back only after that.
  Stop();
  servers_.server().ReleaseStalls();
  PumpUi();
  uiLoop_.reset();
  nbase::SetClock(previousClock_);
  LauncherContext::ResetForTesting();
  DiskSpaceQuery() = previousQuery_;
  LanguageStrings::GetInstance().Clear();
}

void PipelineHarness::Start() {
  worker_ = std::make_unique<MiscThread>();
  // ASSERT leaves only this function, so after a failure the calling test goes on.
  ASSERT_TRUE(worker_->Start());
}

void PipelineHarness::Stop() {
  // Makes a second call harmless: a test may stop the worker itself before the destructor does.
  // The pump at the end handles what the worker posted last.
  if (!worker_) return;
  worker_->Stop();
  worker_.reset();
  PumpUi();
}

void PipelineHarness::Step() {
  clock_.Advance(nbase::TimeDelta::FromMicroseconds(2000));
  // Runs after the tick that has just come due: same due time, posted later.
  OnWorker([] { return 0; });
  PumpUi();
}

bool PipelineHarness::StepUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
  // The deadline uses real time, because the fake clock moves only 2 ms per step. The condition is
  // checked after a step, so even a zero timeout gives one try.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    Step();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Transfers move in real time.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

bool PipelineHarness::WaitForState(StateTypeId type, std::chrono::milliseconds timeout) {
  return StepUntil(
      [&] {
        // Looks only between steps, so a state entered and left within one step is missed.
        const StateSnapshot view = Current();
        return view.present && view.typeId == type;
      },
      timeout);
}

StateTypeId PipelineHarness::RunChain(const std::function<void()>& start,
                                      std::chrono::milliseconds timeout) {
  // A chain can fail within one tick, so it is told by the states it
  // enters: its PrepareState and the resting state each announce themselves.
  const size_t before = window_.SentOf(LM_STATE_CHANGED).size();
  start();
  const bool ended = StepUntil(
      [&] {
        const StateSnapshot view = Current();
        const bool resting = view.present && (view.typeId == StateTypeId::EnterGame ||
                                              view.typeId == StateTypeId::Exception);
        return resting && window_.SentOf(LM_STATE_CHANGED).size() >= before + 2;
      },
      timeout);
  EXPECT_TRUE(ended) << "the chain did not end; now " << static_cast<int>(Current().typeId);
  return Current().typeId;
}

PipelineHarness::Failure PipelineHarness::CurrentFailure() {
  // The state is read on the worker thread, and its texts are copied into Failure there, so no
  // pointer to it leaves that thread. With no current state the result is an empty Failure.
  return OnWorker([] {
    Failure failure;
    if (const State* state = LauncherContext::Instance().CurrentState()) {
      failure = {state->errorCode, state->errorText, state->errorDetail, state->extraText};
    }
    return failure;
  });
}

}  // namespace updtest
