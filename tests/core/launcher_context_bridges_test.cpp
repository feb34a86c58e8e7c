/*
 * Checks the context calls that hand window messages, boxes, state changes and a skin reload from
 * one thread to another. A test makes a call, lets the queued work run with RunUi or DrainWorker,
 * and then looks at what the fakes recorded. Checks placed before that step show what the call
 * does at once on the caller's side. The fixture plugs a recording UI host and a fake window table
 * into the context, so no real window is needed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "context_test_threads.h"
#include "core/context/window_messages.h"
#include "fake_window_table.h"
#include "recording_state.h"

namespace coretest {
namespace {

// Records what the window side is asked to do on thread 0.
class RecordingUiHost : public UiHost {
 public:
  bool SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) override {
    sent.push_back({window, message, wParam, lParam});
    return true;
  }
  // The request is stored even when it is refused, so the size of boxes counts attempts and not
  // boxes on screen.
  bool ShowMsgBox(MsgBoxRequest request) override {
    boxes.push_back(std::move(request));
    return acceptBoxes;
  }
  // The parent comes as a separate argument here and not inside the request. It is kept at the
  // same index as its request.
  bool ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) override {
    optionParents.push_back(parent);
    options.push_back(std::move(request));
    return true;
  }

  std::vector<FakeWindowTable::Sent> sent;
  std::vector<MsgBoxRequest> boxes;
  std::vector<OptionsBoxRequest> options;
  std::vector<WindowHandle> optionParents;
  bool acceptBoxes = true;
};

// The context gets plain pointers to the two fakes, which stay owned by the fixture. They are set
// after the base SetUp has run.
class BridgesTest : public ContextThreads {
 protected:
  void SetUp() override {
    ContextThreads::SetUp();
    context().uiHost = &ui_;
    context().windowTable = &windows_;
  }

  RecordingUiHost ui_;
  FakeWindowTable windows_;
};

TEST_F(BridgesTest, NotifyMainReachesOnlyASetMainWindow) {
  // No main window is set yet. The message is dropped and not kept for later: once a window
  // exists, only the second message arrives.
  context().NotifyMain(LM_STATE_CHANGED, 1, 2);
  RunUi();
  EXPECT_TRUE(ui_.sent.empty());

  context().mainWindow = 42;
  context().NotifyMain(LM_CHECK_PROGRESS, 0, 55);
  RunUi();
  ASSERT_EQ(ui_.sent.size(), 1u);
  EXPECT_EQ(ui_.sent[0], (FakeWindowTable::Sent{42, LM_CHECK_PROGRESS, 0, 55}));
}

TEST_F(BridgesTest, NotifyGameRebuildsTheListThenFallsBackToTheWindowClass) {
  windows_.AddWindow(7, "Other");
  windows_.AddWindow(8, "UnityWndClass");
  windows_.AddWindow(9, "UnityWndClass");
  windows_.SetProperty(7, "_ZEB_GAME_TW", 99);  // not its own handle: ignored

  // No window carries its own handle as the property, so the class name decides. Windows 8 and 9
  // both match, but just the first one found gets the message.
  context().NotifyGame(GM_ECHO, 1, 0);
  DrainWorker();
  ASSERT_EQ(windows_.sent().size(), 1u);
  EXPECT_EQ(windows_.sent()[0].window, 8u);

  windows_.SetProperty(9, "_ZEB_GAME_TW", 9);
  windows_.SetProperty(7, "_ZEB_GAME_TW", 7);
  // Now 7 and 9 are marked properly and both get the message, which makes three in all. Window 8
  // is still open but gets nothing, so the earlier fallback hit was not kept in the list.
  context().NotifyGame(GM_PREDLC_STATE, 3, 0);
  DrainWorker();
  const auto sent = windows_.sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1], (FakeWindowTable::Sent{7, GM_PREDLC_STATE, 3, 0}));
  EXPECT_EQ(sent[2], (FakeWindowTable::Sent{9, GM_PREDLC_STATE, 3, 0}));
}

TEST_F(BridgesTest, NotifyGameWithOnlyDeadWindowsSendsNothingAndKeepsTheList) {
  windows_.AddWindow(5, "UnityWndClass");
  // The list is filled by hand, so it is not empty although its only window is dead. Zero
  // enumerations show that such a list is not rebuilt, and window 5 stays in it.
  context().gameWindows.Set({5});
  windows_.Kill(5);
  context().NotifyGame(GM_ECHO, 0, 0);
  DrainWorker();
  EXPECT_TRUE(windows_.sent().empty());
  EXPECT_EQ(windows_.enumerations(), 0);
  EXPECT_EQ(context().gameWindows.Get(), std::vector<WindowHandle>{5});
}

TEST_F(BridgesTest, GameCheckHonoursTheAutoEnterOverrideOnlyWhenAsked) {
  // The expected value is autoStart && !(honourDisable && disableOverride). For the first row that
  // is true && !(true && true), which is false; with honourDisable off, the second row gives true.
  const struct {
    bool autoStart, honourDisable, disableOverride, expected;
  } cases[] = {
      {true, true, true, false},    {true, false, true, true},  {true, true, false, true},
      {false, false, false, false}, {false, true, true, false},
  };
  // The factory stays in the context and runs as worker work, so it shares ownership of the list
  // and does not refer to a local variable.
  auto modes = std::make_shared<std::vector<StateMode>>();
  // Returning null starts no state; the factory only notes which mode was asked for.
  context().workerServices.makePrepareState = [modes](StateMode mode) -> std::unique_ptr<State> {
    modes->push_back(mode);
    return nullptr;
  };
  for (const auto& c : cases) {
    context().overrides.disableAutoEnterGame = c.disableOverride;
    context().StartGameCheck(c.autoStart, c.honourDisable);
    EXPECT_EQ(context().autoEnterGame.load(), c.expected)
        << c.autoStart << c.honourDisable << c.disableOverride;
  }
  // The last case left the flag false, so it is raised first to show that a launcher check clears
  // it.
  context().autoEnterGame = true;
  context().StartLauncherCheck();
  EXPECT_FALSE(context().autoEnterGame.load());
  DrainWorker();
  // Five cases and one launcher check ask for one state each. The list is read only after
  // DrainWorker, when the worker has finished adding to it.
  ASSERT_EQ(modes->size(), 6u);
  EXPECT_EQ(modes->front(), StateMode::GameFiles);
  EXPECT_EQ(modes->back(), StateMode::LauncherFiles);
}

TEST_F(BridgesTest, PreDownloadStartsOnceAndStopsThroughItsExit) {
  auto log = std::make_shared<std::vector<std::string>>();
  int made = 0;
  // The state shares the log because it still writes to it while being deleted, after the context
  // has let it go.
  context().workerServices.makePreDownloadState = [&made, log] {
    ++made;
    return std::make_unique<RecordingState>("pre", StateTypeId::PreDownload, StateMode::GameFiles,
                                            log);
  };
  context().StopPreDownload(false);  // nothing to stop
  context().StartPreDownload();
  // Both starts are made before the worker is drained, and still only one state may be built.
  context().StartPreDownload();
  DrainWorker();
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(context().preDownloadStateView.Read().present);

  context().StopPreDownload(false);
  DrainWorker();
  // Exit must come before the deletion, and the single set of entries confirms that the second
  // start had no effect.
  EXPECT_EQ(*log, (std::vector<std::string>{"pre.Enter(null)", "pre.Exit(null)", "pre.deleted"}));
  EXPECT_FALSE(context().preDownloadStateView.Read().present);
}

TEST_F(BridgesTest, MessageBoxFlagIsSetAtOnceAndClearedWhenTheRequestIsDropped) {
  std::vector<int> answers;
  // The flag goes up inside the call, before the UI thread has run, so other code sees a box as
  // open while its request is still waiting.
  context().ShowMsgBoxAsync(
      kNoWindow, "STRING_TITLE", "STRING_TEXT", "", "STRING_CONFIRM",
      [&answers](int answer) { answers.push_back(answer); }, false);
  EXPECT_TRUE(context().msgBoxOpen.load());
  EXPECT_TRUE(context().msgBoxShown.load());
  RunUi();  // no main window: dropped, and its caller hears 0
  RunUi();
  EXPECT_FALSE(context().msgBoxOpen.load());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(answers, std::vector<int>{0});

  context().mainWindow = 3;
  context().ShowMsgBoxAsync(kNoWindow, "STRING_TITLE", "STRING_TEXT", "STRING_NO", "STRING_YES",
                            nullptr, true);
  RunUi();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // The caller passed no window, so the main window became the parent.
  EXPECT_EQ(ui_.boxes[0].parent, 3u);
  EXPECT_EQ(ui_.boxes[0].title.key, "STRING_TITLE");
  EXPECT_EQ(ui_.boxes[0].yesButton.key, "STRING_YES");
  EXPECT_TRUE(ui_.boxes[0].swapButtons);
  EXPECT_TRUE(context().msgBoxOpen.load());  // the box clears it when it closes

  // A box that cannot be shown takes back only its own count and answers 0.
  ui_.acceptBoxes = false;
  // The shown box holds the count at 1. This request raises it to 2 and the refusal takes it back
  // to 1, so the flag stays set until Close brings it to 0.
  context().ShowMsgBoxAsync(
      kNoWindow, "T", "X", "", "", [&answers](int answer) { answers.push_back(answer); }, false);
  RunUi();
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(answers, (std::vector<int>{0, 0}));
  EXPECT_TRUE(context().msgBoxOpen.load());  // the shown box is still open
  context().msgBoxOpen.Close();
  EXPECT_FALSE(context().msgBoxOpen.load());
}

TEST_F(BridgesTest, MessageBoxFlagStaysSetUntilTheLastOfTwoBoxesCloses) {
  context().mainWindow = 3;
  context().ShowMsgBoxAsync(kNoWindow, "A", "A", "", "", nullptr, false);
  context().ShowMsgBoxAsync(kNoWindow, "B", "B", "", "", nullptr, false);
  RunUi();
  ASSERT_EQ(ui_.boxes.size(), 2u);
  // The count goes from 2 to 1 here and to 0 at the next Close. A plain bool would already be
  // false after the first.
  context().msgBoxOpen.Close();  // the first box closes
  EXPECT_TRUE(context().msgBoxOpen.load());
  context().msgBoxOpen.Close();
  EXPECT_FALSE(context().msgBoxOpen.load());
  context().msgBoxOpen.Close();  // a stray close never goes below zero
  // Had the stray close taken the count to -1, opening this box would only bring it back to 0 and
  // the flag would read false.
  context().ShowMsgBoxAsync(kNoWindow, "C", "C", "", "", nullptr, false);
  EXPECT_TRUE(context().msgBoxOpen.load());
  RunUi();
  context().msgBoxOpen.Close();
  EXPECT_FALSE(context().msgBoxOpen.load());
}

TEST_F(BridgesTest, PostMsgBoxCarriesLiteralsAndLeavesTheFlagAlone) {
  context().mainWindow = 3;
  // The content arrives as a literal and the button as a key, since each has its own parameter.
  // Neither posting nor showing this box touches the count.
  context().PostMsgBox(kNoWindow, "STRING_ERROR_NOTICE", "", "", "4 GiB needed", "STRING_CANCEL",
                       "STRING_DOWNLOAD_CONTINUE", "", "", nullptr, false);
  EXPECT_FALSE(context().msgBoxOpen.load());
  RunUi();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].content.literal, "4 GiB needed");
  EXPECT_EQ(ui_.boxes[0].noButton.key, "STRING_CANCEL");
  EXPECT_FALSE(context().msgBoxOpen.load());
}

TEST_F(BridgesTest, OptionsBoxNeedsTheMainWindow) {
  context().ShowOptionsBoxAsync("STRING_CLOSE_TITLE", "close", {"A", "B"}, "STRING_CONFIRM",
                                nullptr);
  RunUi();
  EXPECT_TRUE(ui_.options.empty());

  // The earlier request is not held back until a window exists: only one box arrives after this.
  // It opens with the first option selected.
  context().mainWindow = 11;
  context().ShowOptionsBoxAsync("STRING_CLOSE_TITLE", "close", {"A", "B"}, "STRING_CONFIRM",
                                nullptr);
  RunUi();
  ASSERT_EQ(ui_.options.size(), 1u);
  EXPECT_EQ(ui_.optionParents[0], 11u);
  EXPECT_EQ(ui_.options[0].selected, 0);
  EXPECT_EQ(ui_.options[0].optionKeys, (std::vector<std::string>{"A", "B"}));
}

TEST_F(BridgesTest, ReloadRunsOnTheUiThreadThenContinuesOnTheWorker) {
  context().resourcesChanged = 1;
  // The flag is written on the worker and read here, so it is atomic. The continuation holds a
  // reference to it, so the worker must be drained before the test returns.
  std::atomic<bool> continued{false};
  context().ReloadSkinPackageAsync([&continued] { continued = true; });
  // Still 1, because the call itself reloads nothing. It drops to 0 only when the UI work has run.
  EXPECT_EQ(context().resourcesChanged.load(), 1);
  RunUi();
  EXPECT_EQ(context().resourcesChanged.load(), 0);
  DrainWorker();
  EXPECT_TRUE(continued.load());
}

}  // namespace
}  // namespace coretest
