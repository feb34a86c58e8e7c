// A headless main window over the forms' test bench, with a stand-in for
// the update machine's current state and a game folder of its own.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "core/context/window_messages.h"
#include "download/download_manager.h"
#include "support/temp_runtime_folder.h"
#include "ui/forms/assets/tab_asset.h"
#include "ui/forms/forms_test_env.h"
#include "ui/forms/main/game_check_start.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/stand_in_state.h"
#include "ui/forms/test_worker.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/progress.h"
#include "ui/kit/tab_box.h"

namespace formstest {

// Tests drive the window through Publish and then read one asset view by its index with the small
// getters below. Those getters return a marker value for a missing control instead of crashing, so
// a failure names what was not found.
class MainFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    gameFolder_ = std::filesystem::path(runtime_.path()) / "game";
    std::filesystem::create_directories(gameFolder_);
    // The game path is in the settings before the window is created, so the window never sees a
    // path outside the test's own folder.
    LauncherContext::Instance().settings.Update(
        [this](SettingsRecord& record) { record.gamePath = gameFolder_.string(); });
    form_ = new ui::MainForm();
    // A failed ASSERT here keeps the test body from running, so tests may use form_, tabs_ and
    // button_ without checking them.
    ASSERT_TRUE(form_->Create(nullptr, "Launcher"));
    tabs_ = form_->FindControlAs<ui::TabBox>("tab_assets");
    button_ = form_->FindControlAs<ui::Button>("btn_game");
    ASSERT_NE(tabs_, nullptr);
    ASSERT_NE(button_, nullptr);
  }

  // The context and the download manager are singletons that outlive the test, so whatever a test
  // may have changed in them is put back here.
  void TearDown() override {
    LauncherContext& context = LauncherContext::Instance();
    // The view holds the bare pointer that Publish gave it, so it is emptied before state_ is
    // destroyed further down.
    context.currentStateView.Publish(nullptr);
    context.preDownloadStateView.Publish(nullptr);
    context.preDownloadStep = 0;
    context.settings.Set(SettingsRecord{});
    context.localGameVersion.Set("");
    context.remoteGameVersion.Set("");
    context.msgBoxShown = false;
    context.errorShown = false;
    DownloadManager::GetInstance().paused = false;
    state_.reset();
    FormsTest::TearDown();
  }

  // Makes a state of that type current and tells the window.
  void Publish(StateTypeId type, StateMode mode = StateMode::GameFiles) {
    state_ = std::make_unique<StandInState>(type, mode);
    LauncherContext::Instance().currentStateView.Publish(state_.get());
    // The new state has to be published before this message, which makes the window look at it.
    form_->SendMessage(LM_STATE_CHANGED, 0, 0);
  }

  // Null when the item at that index is not a ui::Box.
  ui::Box* View(int index) const { return dynamic_cast<ui::Box*>(tabs_->GetItemAt(index)); }
  template <typename T>
  T* InView(int index, const char* name) const {
    return ui::FindAs<T>(View(index), name);
  }
  // A missing label gives "<missing name>", which shows up readably in a failed comparison.
  std::string Text(int index, const char* name) const {
    auto* label = InView<ui::Label>(index, name);
    return label != nullptr ? label->GetText() : "<missing " + std::string(name) + ">";
  }
  std::string TextId(int index, const char* name) const {
    auto* control = InView<ui::Control>(index, name);
    return control != nullptr ? control->GetTextId() : "<missing " + std::string(name) + ">";
  }
  // A missing control counts as not visible, so a false result does not prove that the control
  // exists.
  bool Visible(int index, const char* name) const {
    auto* control = InView<ui::Control>(index, name);
    return control != nullptr && control->IsVisible();
  }
  // A missing bar gives -1, which keeps it apart from an empty bar at 0.
  double Bar(int index) const {
    auto* bar = InView<ui::Progress>(index, "progress");
    return bar != nullptr ? bar->GetValue() : -1;
  }

  testsupport::TempRuntimeFolder runtime_;
  std::filesystem::path gameFolder_;
  ui::MainForm* form_ = nullptr;
  ui::TabBox* tabs_ = nullptr;
  ui::Button* button_ = nullptr;
  // Owns the state that the context's view points to.
  std::unique_ptr<State> state_;
};

// The headless main window with a worker running, counting the checks that
// reach it.
class MainFormWorkerTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // Installed before the worker starts, so no check can reach the worker without being counted.
    LauncherContext::Instance().workerServices.makePrepareState =
        [this](StateMode mode) -> std::unique_ptr<State> {
      ++checks_;
      return std::make_unique<StandInState>(StateTypeId::Prepare, mode);
    };
    ASSERT_TRUE(worker_.Start());
  }
  void TearDown() override {
    // The worker stops first, so it cannot use the factory or the current state while they are
    // being cleared. The factory captures this fixture and must not outlive it.
    worker_.Stop();
    LauncherContext& context = LauncherContext::Instance();
    context.workerServices.makePrepareState = nullptr;
    context.currentState.reset();
    // A check that was asked for but not taken up would otherwise leave the latch set for the next
    // test.
    ui::ReleaseGameCheckLatch();
    MainFormTest::TearDown();
  }

  // Runs until the worker has done what was posted so far and thread 0
  // has handled what the worker sent back.
  void Drain() {
    // Handling the worker's reply on thread 0 may post more work to it; the second round covers
    // that.
    for (int round = 0; round < 2; ++round) {
      TestWorker::Drain();
      Advance(10);
    }
  }

  TestWorker worker_;
  // Atomic because the worker thread counts up while the test thread reads.
  std::atomic<int> checks_{0};
};

}  // namespace formstest
