// The forwarders' delivery rule (the current state's type id against the
// user value, modes not compared) and the rule that keeps a pre-download
// from starting while the chain runs.
#include "update/state_forwarding.h"

#include <gtest/gtest.h>

#include "state_fixture.h"
#include "update/pre_download_state.h"
#include "update/prepare_state.h"
#include "update/update_pipeline_install.h"

namespace updtest {
namespace {

// Counts the callbacks that reach it.
class CountingState : public State {
 public:
  // The test passes in the type id, so this one class can stand in for any state of the chain.
  CountingState(StateTypeId type, StateMode stateMode) : State(stateMode), type_(type) {}
  StateTypeId TypeId() const override { return type_; }
  // Enter, Process and Exit do nothing, so switching states leaves the count alone and only
  // forwarded callbacks raise it.
  void Enter(State*) override {}
  void Process() override {}
  void Exit(State*) override {}
  void OnFileDownloaded(int, const std::string&, const std::string&) override { ++calls; }
  void OnHttpResponse(int, const std::string&, const uint8_t*, int, const std::string&) override {
    ++calls;
  }
  void OnProbeResult(int, const std::string&, bool, const std::string&) override { ++calls; }
  void OnProgress(double) override { ++calls; }

  // A plain int is enough because the tests raise and read it within the same worker task.
  int calls = 0;

 private:
  StateTypeId type_;
};

using ForwardingTest = StateTest;

TEST_F(ForwardingTest, DeliversByTypeIdAloneAndDropsTheRest) {
  const struct {
    bool present;
    StateTypeId type;
    StateMode mode;
    uint32_t userData;
    bool delivered;
  } cases[] = {
      {false, StateTypeId::Base, StateMode::GameFiles, 5, false},
      {true, StateTypeId::DownloadFiles, StateMode::GameFiles, 5, true},
      // A request of the other chain's state of the same type reaches it.
      {true, StateTypeId::DownloadFiles, StateMode::LauncherFiles, 5, true},
      {true, StateTypeId::ApplyUpdate, StateMode::GameFiles, 5, false},
      {true, StateTypeId::Prepare, StateMode::LauncherFiles, 2, false},
  };
  for (const auto& c : cases) {
    // Set-up, forwards and reading the count share one worker task, and the count comes back by
    // value, so the test's thread never touches the state.
    const int calls = OnWorker([&c] {
      LauncherContext& context = LauncherContext::Instance();
      // Drops the state left by the previous row; a row with present false then runs with no
      // current state.
      context.ChangeState(nullptr);
      CountingState* state = nullptr;
      if (c.present) {
        auto owned = std::make_unique<CountingState>(c.type, c.mode);
        // Taken before the move, which leaves owned empty; the context owns the state from then
        // on.
        state = owned.get();
        context.ChangeState(std::move(owned));
      }
      const uint8_t body[] = "{}";
      // Each of the three forwarders is called once with the row's user value. The 2 is the length
      // of the body without its terminating zero.
      ForwardFileDownloaded(c.userData, 0, "u", "");
      ForwardHttpResponse(c.userData, 0, "u", body, 2, "");
      ForwardProbeResult(c.userData, 0, "u", true, "");
      return state ? state->calls : 0;
    });
    // Three means every forwarder delivered and zero means none did, so a forwarder that differs
    // from the others gives 1 or 2 and fails either way.
    EXPECT_EQ(calls, c.delivered ? 3 : 0) << static_cast<int>(c.type) << " mode "
                                          << static_cast<int>(c.mode) << " for " << c.userData;
  }
}

TEST_F(ForwardingTest, SpeedSamplesGoToTheEngineOnlyWhileTheDownloadStateIsCurrent) {
  const struct {
    StateTypeId current;
    uint32_t userData;
    bool kept;
  } cases[] = {
      {StateTypeId::DownloadFiles, 5, true},
      {StateTypeId::ApplyUpdate, 5, false},  // the batch is over
      {StateTypeId::ApplyUpdate, 6, false},
  };
  for (const auto& c : cases) {
    const auto [samples, calls] = OnWorker([&c] {
      LauncherContext& context = LauncherContext::Instance();
      auto owned = std::make_unique<CountingState>(c.current, StateMode::GameFiles);
      CountingState* state = owned.get();
      context.ChangeState(nullptr);
      context.ChangeState(std::move(owned));
      DownloadManager& engine = DownloadManager::GetInstance();
      // The engine is a singleton that outlives the row. Without this, the sample kept by the
      // first row would still be counted in the second, giving 1 where 0 is expected.
      engine.speedSamples.clear();
      ForwardProgress(c.userData, 1000.0);
      return std::make_pair(engine.speedSamples.size(), state->calls);
    });
    EXPECT_EQ(samples, c.kept ? 1u : 0u) << static_cast<int>(c.current) << " " << c.userData;
    EXPECT_EQ(calls, 0);  // never a state operation
  }
}

TEST_F(ForwardingTest, NoPreDownloadStartsWhileAChainStateFromPrepareToApplyRuns) {
  InstallUpdatePipeline(context());
  for (int type = 0; type <= 9; ++type) {
    const auto id = static_cast<StateTypeId>(type);
    // Both ends are included: types 1 to 6 must refuse the pre-download, while 0, 7, 8 and 9 must
    // let it start.
    const bool blocked = type >= 1 && type <= 6;
    OnWorker([id] {
      LauncherContext& context = LauncherContext::Instance();
      // A pre-download started in an earlier round, such as type 0, would otherwise still fill the
      // slot and make the blocked type 1 look as if it had started one.
      context.SetPreDownloadState(nullptr);
      context.ChangeState(nullptr);
      // For Base no state is installed, so that round covers an empty current state.
      if (id != StateTypeId::Base) {
        context.ChangeState(std::make_unique<CountingState>(id, StateMode::GameFiles));
      }
      return 0;
    });
    context().StartPreDownload();
    const bool started =
        OnWorker([] { return LauncherContext::Instance().PreDownloadStateSlot() != nullptr; });
    EXPECT_EQ(started, !blocked) << "type " << type;
  }
  // Asks the rule directly: a null state blocks nothing.
  EXPECT_FALSE(BlocksPreDownload(nullptr));
}

TEST_F(ForwardingTest, ACheckOfTheRunningKindIsIgnoredAndOneOfTheOtherKindReplacesIt) {
  InstallUpdatePipeline(context());
  context().publicIp.Set("198.51.100.1");
  Become(std::make_unique<PrepareState>(StateMode::LauncherFiles));
  // The pointer is fetched on the worker and only compared for identity, never dereferenced, as
  // the state may be gone once another replaces it.
  auto current = [this] {
    return OnWorker([] { return LauncherContext::Instance().CurrentState(); });
  };
  const State* first = current();
  context().StartLauncherCheck();
  EXPECT_EQ(current(), first);  // the second launcher check was dropped unseen
  context().StartGameCheck(false, true);
  // Both states are of type Prepare, so the type alone could not show the replacement; the changed
  // pointer and the mode going from LauncherFiles to GameFiles do.
  EXPECT_NE(current(), first);
  EXPECT_EQ(Current().typeId, StateTypeId::Prepare);
  EXPECT_EQ(Current().mode, StateMode::GameFiles);
}

}  // namespace
}  // namespace updtest
