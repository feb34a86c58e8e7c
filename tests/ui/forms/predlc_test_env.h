// The pre-download area's bench: the main window built headless from the
// launcher's skin, a worker thread that carries the game's answers to an
// in-memory window table with one game window, stand-in update states for
// the busy rule, and a scratch working folder for the pre-download folders.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/fake_window_table.h"
#include "core/scratch_folder.h"
#include "download/download_manager.h"
#include "support/temp_runtime_folder.h"
#include "ui/forms/forms_test_env.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/stand_in_state.h"
#include "ui/forms/test_worker.h"
#include "ui/kit/tab_box.h"
#include "update/pre_download_state.h"

namespace formstest {

// The table entry for this handle is what a test reads to learn what the game was told; the number
// has no meaning beyond being the same at every use.
inline constexpr WindowHandle kGameWindow = 4242;

// A test posts window messages to the main form and reads back either the controls or what reached
// the game window in the table. Answers to the game and starts of the pre-download pass through
// the worker thread, so the worker has to be drained before either is checked.
class PreDlcTest : public FormsTest {
 protected:
  void SetUp() override {
    LauncherContext::ResetForTesting();
    // Entered before the base set-up and the form, because pre-download folders are created under
    // the working folder and must land in the scratch one.
    folder_.EnterAsWorkingFolder();
    FormsTest::SetUp();
    ASSERT_TRUE(worker_.Start());
    LauncherContext& context = LauncherContext::Instance();
    table_.AddWindow(kGameWindow, "UnityWndClass");
    context.windowTable = &table_;
    context.gameWindows.Set({kGameWindow});
    // Returning no state means a start is counted but no machine runs. Tests play the machine's
    // part themselves through SetPreDownloadDownloading and posted reports.
    context.workerServices.makePreDownloadState = [this]() -> std::unique_ptr<State> {
      ++starts_;
      return nullptr;
    };
    form_ = new ui::MainForm();
    ASSERT_TRUE(form_->Create(nullptr, "Launcher"));
    form_->SetBounds({100, 50, 1440, 800});
    form_->ShowWindow();
    form_->LayoutIfNeeded();
    tabs_ = form_->FindControlAs<ui::TabBox>("tab_predlc");
    ASSERT_NE(tabs_, nullptr);
  }

  void TearDown() override {
    // The worker is drained and stopped first, since it still uses the context and the window
    // table that are taken away below.
    TestWorker::Drain();
    worker_.Stop();
    LauncherContext& context = LauncherContext::Instance();
    // Both views are emptied while current_ and machine_ still exist; the members are destroyed
    // after TearDown returns.
    context.currentStateView.Publish(nullptr);
    context.preDownloadStateView.Publish(nullptr);
    context.windowTable = nullptr;
    // The download manager is a singleton, so a pause left on here would carry over into the next
    // test.
    DownloadManager::GetInstance().paused = false;
    FormsTest::TearDown();
    LauncherContext::ResetForTesting();
  }

  static void DrainWorker() { TestWorker::Drain(); }

  // The update machine's current state, by type and chain; Base for none.
  void SetCurrentState(StateTypeId id, StateMode mode = StateMode::GameFiles) {
    current_.reset(id == StateTypeId::Base ? nullptr : new StandInState(id, mode));
    LauncherContext::Instance().currentStateView.Publish(current_.get());
  }
  // The pre-download machine at its download step, or gone.
  void SetPreDownloadDownloading(bool downloading) {
    LauncherContext& context = LauncherContext::Instance();
    // The published state and the step number below are set together, so the context describes one
    // consistent machine.
    machine_.reset(downloading ? new StandInState(StateTypeId::PreDownload, StateMode::GameFiles)
                               : nullptr);
    context.preDownloadStateView.Publish(machine_.get());
    context.preDownloadStep = downloading ? static_cast<int32_t>(PreDownloadStep::Download) : 0;
  }

  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    form_->SendMessage(message, wParam, lParam);
    Advance(0);
  }

  // What the game window was sent, in order, for one message id.
  std::vector<coretest::FakeWindowTable::Sent> ToGame(uint32_t message) {
    // Without the drain, an answer still queued on the worker would be missing from the list.
    DrainWorker();
    std::vector<coretest::FakeWindowTable::Sent> found;
    // The table is not cleared between calls, so the result holds everything sent since the test
    // began, as a copy.
    for (const auto& sent : table_.sent()) {
      if (sent.window == kGameWindow && sent.message == message) found.push_back(sent);
    }
    return found;
  }
  // The state code the game hears for its query now.
  intptr_t QueriedState() {
    // Earlier answers stay in the table, so the query is judged by growth: exactly one new message
    // gives its lParam, while none or several give -100.
    const size_t before = ToGame(GM_PREDLC_STATE).size();
    Post(GM_QUERY_PREDLC_STATE, 0, 0);
    const auto sent = ToGame(GM_PREDLC_STATE);
    return sent.size() == before + 1 ? sent.back().lParam : -100;
  }

  template <typename View>
  View* ViewAt(int index) {
    ui::Control* item = tabs_ != nullptr ? tabs_->GetItemAt(index) : nullptr;
    return item != nullptr ? dynamic_cast<View*>(item) : nullptr;
  }
  // The search stays inside one view because names recur: btn_download_ctrl and text_info exist in
  // both the before view and the download view.
  ui::Control* InView(int index, const std::string& name) {
    ui::Control* item = tabs_ != nullptr ? tabs_->GetItemAt(index) : nullptr;
    auto* view = item != nullptr ? dynamic_cast<ui::Box*>(item) : nullptr;
    return view != nullptr ? view->FindSubControl(name) : nullptr;
  }
  void ClickInView(int index, const std::string& name) {
    ui::Control* target = InView(index, name);
    ASSERT_NE(target, nullptr) << name;
    // Layout comes before the position is read, as a text or image change may have moved the
    // control. The click then goes through the form at the control's centre, so a covered or
    // disabled control behaves as it would for a player.
    form_->LayoutIfNeeded();
    const ui::Rect pos = target->GetPos();
    const ui::Point at{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    form_->MouseMove(at);
    form_->ButtonDown(at, ui::MouseButton::Left);
    form_->ButtonUp(at, ui::MouseButton::Left);
    Advance(0);
  }
  void HoverInView(int index, const std::string& name) {
    ui::Control* target = InView(index, name);
    ASSERT_NE(target, nullptr) << name;
    form_->LayoutIfNeeded();
    const ui::Rect pos = target->GetPos();
    form_->MouseMove({(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    Advance(0);
  }
  int CountWindows(const std::string& windowClass) {
    int count = 0;
    for (ui::Window* window : ui::KitWindowList()) {
      // A window that is closing can still be in the kit's list, so it is left out; a test can
      // count right after a close.
      count += window->GetWindowClassName() == windowClass && !window->IsClosing();
    }
    return count;
  }
  // Gives the first match that is not closing, or null when there is none or its type is not T.
  template <typename T>
  T* Live(const std::string& windowClass) {
    for (ui::Window* window : ui::KitWindowList()) {
      if (window->GetWindowClassName() == windowClass && !window->IsClosing()) {
        return dynamic_cast<T*>(window);
      }
    }
    return nullptr;
  }

  coretest::ScratchFolder folder_;
  testsupport::TempRuntimeFolder runtime_;
  coretest::FakeWindowTable table_;
  TestWorker worker_;
  // Atomic because the factory adds to it on the worker thread while the test thread reads it.
  std::atomic<int> starts_{0};
  std::unique_ptr<State> current_;
  std::unique_ptr<State> machine_;
  ui::MainForm* form_ = nullptr;
  ui::TabBox* tabs_ = nullptr;
};

}  // namespace formstest
