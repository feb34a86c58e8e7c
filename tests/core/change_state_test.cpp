#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/context/launcher_context.h"
#include "recording_state.h"

namespace coretest {
namespace {

using Log = std::vector<std::string>;

class ChangeStateTest : public ::testing::Test {
 protected:
  void SetUp() override { LauncherContext::ResetForTesting(); }
  void TearDown() override { LauncherContext::ResetForTesting(); }

  std::unique_ptr<State> Make(const std::string& name, StateTypeId type, int mode) {
    return std::make_unique<RecordingState>(name, type, static_cast<StateMode>(mode), log_);
  }
  LauncherContext& context() { return LauncherContext::Instance(); }

  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

TEST_F(ChangeStateTest, ReplacesInOrderAndDeletesTheOldStateAfterEnter) {
  context().ChangeState(Make("a", StateTypeId::Prepare, 0));
  context().ChangeState(Make("b", StateTypeId::RequestRemote, 0));
  // Each side is told about the other: a.Exit gets b, and b.Enter gets a. The old state must
  // therefore stay alive until the new one's Enter has returned.
  EXPECT_EQ(*log_, (Log{"a.Enter(null)", "a.Exit(b)", "b.Enter(a)", "a.deleted"}));
  const StateSnapshot view = context().currentStateView.Read();
  EXPECT_TRUE(view.present);
  EXPECT_EQ(view.typeId, StateTypeId::RequestRemote);
  // Mode 0, as passed to Make, is LauncherFiles.
  EXPECT_EQ(view.mode, StateMode::LauncherFiles);
}

TEST_F(ChangeStateTest, SameTypeIsIgnoredUnlessTheModeClassDiffers) {
  // Modes 1 and 2 form one class and 0 another: 1 to 2 is ignored, while 0 to 1 and 2 to 0 replace
  // the state.
  const struct {
    int currentMode, nextMode;
    bool replaced;
  } cases[] = {{0, 0, false}, {1, 1, false}, {1, 2, false}, {0, 1, true}, {2, 0, true}};
  for (const auto& c : cases) {
    LauncherContext::ResetForTesting();
    // Cleared after the reset, so that nothing logged while the previous round's state goes away
    // is counted.
    log_->clear();
    context().ChangeState(Make("a", StateTypeId::Prepare, c.currentMode));
    context().ChangeState(Make("b", StateTypeId::Prepare, c.nextMode));
    // An ignored state is deleted without Enter or Exit ever being called, since ChangeState has
    // taken ownership of it.
    const Log expected = c.replaced ? Log{"a.Enter(null)", "a.Exit(b)", "b.Enter(a)", "a.deleted"}
                                    : Log{"a.Enter(null)", "b.deleted"};
    EXPECT_EQ(*log_, expected) << c.currentMode << " -> " << c.nextMode;
  }
}

TEST_F(ChangeStateTest, NullEmptiesTheMachineAndNullOnNothingDoesNothing) {
  context().ChangeState(nullptr);
  EXPECT_TRUE(log_->empty());
  context().ChangeState(Make("a", StateTypeId::EnterGame, 1));
  context().ChangeState(nullptr);
  EXPECT_EQ(*log_, (Log{"a.Enter(null)", "a.Exit(null)", "a.deleted"}));
  EXPECT_EQ(context().CurrentState(), nullptr);
  EXPECT_FALSE(context().currentStateView.Read().present);
}

TEST_F(ChangeStateTest, ConstructingAStateClearsTheErrorShownFlag) {
  context().errorShown = true;
  // Never handed to the context: construction alone clears the flag, so building a state has a
  // side effect even if it is not used.
  auto state = Make("a", StateTypeId::Exception, 1);
  EXPECT_FALSE(context().errorShown.load());
}

}  // namespace
}  // namespace coretest
