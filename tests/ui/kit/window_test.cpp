// Kit windows: the window list and LM_TOP_WINDOW, counted owner disabling,
// the close with its fade and the destroy 300 ms later, placement and the
// caption area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context/window_messages.h"
#include "kit_test_env.h"

namespace kittest {
namespace {

// Opens main windows, dialogs and popups on the headless host and follows them until they are
// destroyed. A close works in two steps: the close code is set and the owner released at once,
// while the handle and the place in the window list go 300 ms later on the manual clock. The tests
// therefore use Advance to stop just before and just after that moment. Mouse input goes straight
// into the window, at points taken from the controls' laid-out rectangles. This constant is the
// tail TestWindow logs for LM_TOP_WINDOW.
const std::string kTop = ":" + std::to_string(LM_TOP_WINDOW);

class WindowTest : public KitTest {
 protected:
  TestWindow* OpenDialog(ui::Window* owner, const std::string& className,
                         const std::string& file = "skin.xml") {
    auto* dialog = new TestWindow(className, "dialog", file, &log_);
    EXPECT_TRUE(dialog->Create(owner, className, ui::WindowKind::Dialog));
    dialog->ShowModalDialog();
    return dialog;
  }

  // Compares addresses and never reads through the pointer, so it may also be asked about a window
  // that is already destroyed.
  bool Listed(ui::Window* window) {
    for (ui::Window* w : ui::KitWindowList()) {
      if (w == window) return true;
    }
    return false;
  }

  // A fixture member outlives TearDown, so windows deleted there still have a valid log.
  std::vector<std::string> log_;
};

TEST_F(WindowTest, EachWindowHearsLmTopWindowWhenAttachedAndTheLastOneWhenAnotherGoes) {
  TestWindow* main = OpenMain(&log_);
  TestWindow* settings = OpenDialog(main, "SettingForm");
  TestWindow* box = OpenDialog(settings, "MsgBox");
  EXPECT_EQ(log_,
            (std::vector<std::string>{"Launcher" + kTop, "SettingForm" + kTop, "MsgBox" + kTop}));
  EXPECT_EQ(ui::KitWindowList(), (std::vector<ui::Window*>{main, settings, box}));

  log_.clear();
  box->Close();
  // One millisecond short of the destroy: the closing window is still listed and the one below has
  // not been told yet.
  Advance(299);
  EXPECT_TRUE(Listed(box));
  EXPECT_TRUE(log_.empty());
  Advance(1);
  // The settings window is the last of the list now, not the main window.
  EXPECT_EQ(ui::KitWindowList(), (std::vector<ui::Window*>{main, settings}));
  EXPECT_EQ(log_, (std::vector<std::string>{"SettingForm" + kTop}));

  log_.clear();
  settings->Close();
  Advance(300);
  EXPECT_EQ(log_, (std::vector<std::string>{"Launcher" + kTop}));
}

TEST_F(WindowTest, TwoDialogsKeepTheOwnerDisabledUntilBothHaveClosed) {
  TestWindow* main = OpenMain();
  main->ShowWindow();
  ui::HeadlessNativeWindow* native = NativeOf(main);
  TestWindow* first = OpenDialog(main, "MsgBox");
  TestWindow* second = OpenDialog(main, "OptionsBox");
  EXPECT_EQ(main->GetDisablerCount(), 2);
  EXPECT_FALSE(native->enabled);

  // A disabled owner takes neither clicks nor the system close.
  int clicks = 0;
  main->FindControl("btn_ok")->AttachClick([&clicks](const ui::EventArgs&) {
    ++clicks;
    return true;
  });
  const ui::Rect ok = main->FindControl("btn_ok")->GetPos();
  main->ButtonDown({ok.left + 1, ok.top + 1}, ui::MouseButton::Left);
  main->ButtonUp({ok.left + 1, ok.top + 1}, ui::MouseButton::Left);
  main->CloseRequest();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(main->IsClosing());

  first->Close(1);
  first->Close(2);  // a second close changes nothing
  EXPECT_EQ(first->GetCloseCode(), 1);
  EXPECT_EQ(main->GetDisablerCount(), 1);
  Advance(300);
  EXPECT_FALSE(main->IsEnabled());
  EXPECT_FALSE(native->enabled);

  const int focusBefore = native->focusCount;
  second->Close();
  EXPECT_TRUE(main->IsEnabled());
  EXPECT_TRUE(native->enabled);
  EXPECT_GT(native->focusCount, focusBefore);  // the owner gets the focus back
  Advance(300);
  EXPECT_EQ(ui::KitWindowList().size(), 1u);
}

TEST_F(WindowTest, APressThatOpensADialogEndsWithoutAClick) {
  TestWindow* main = OpenMain();
  ui::Control* ok = main->FindControl("btn_ok");
  int clicks = 0;
  ok->AttachClick([&clicks](const ui::EventArgs&) {
    ++clicks;
    return true;
  });
  ok->AttachEvent(ui::EventType::ButtonDown, [this, main](const ui::EventArgs&) {
    OpenDialog(main, "MsgBox");
    return true;
  });
  const ui::Point at{ok->GetPos().left + 2, ok->GetPos().top + 2};
  main->ButtonDown(at, ui::MouseButton::Left);
  main->ButtonUp(at, ui::MouseButton::Left);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ok->GetState(), ui::ControlState::Normal);
}

TEST_F(WindowTest, ClosingFadesOutAndDestroysOnce) {
  TestWindow* main = OpenMain();
  TestWindow* dialog = OpenDialog(main, "MsgBox");
  // Kept because the dialog is deleted during the test; afterwards only the handle can be looked
  // up.
  const WindowHandle handle = dialog->GetHandle();
  dialog->CloseRequest();  // the system close maps to Close
  EXPECT_TRUE(dialog->IsClosing());
  // The fade has begun although the clock has not moved since the close.
  EXPECT_LT(dialog->GetWindowAlpha(), 255);
  Advance(100);
  const uint8_t middle = dialog->GetWindowAlpha();
  EXPECT_GT(middle, 0);
  EXPECT_EQ(host_->Find(handle)->layerAlpha, middle);
  // A second close in mid-fade must not restart the countdown: 100 + 199 + 1 still ends at 300,
  // not at 400.
  dialog->Close();
  Advance(199);
  EXPECT_NE(host_->Find(handle), nullptr);
  EXPECT_EQ(ui::FindKitWindow(handle), dialog);
  Advance(1);
  EXPECT_EQ(host_->Find(handle), nullptr);
  EXPECT_EQ(ui::FindKitWindow(handle), nullptr);
  Advance(1000);  // nothing left to run
  EXPECT_EQ(ui::KitWindowList(), (std::vector<ui::Window*>{main}));
  EXPECT_TRUE(main->IsEnabled());
}

TEST_F(WindowTest, DialogsCenterOverTheOwnerAndCoverItWhenTheyExpand) {
  TestWindow* main = OpenMain();
  main->CenterWindow();
  EXPECT_EQ(main->GetBounds(), (ui::Rect{600, 300, 1000, 600}));  // in the work area
  TestWindow* dialog = OpenDialog(main, "MsgBox");
  EXPECT_EQ(dialog->GetBounds(), (ui::Rect{700, 400, 900, 500}));
  EXPECT_TRUE(NativeOf(dialog)->visible);
  EXPECT_TRUE(NativeOf(dialog)->activated);
  EXPECT_TRUE(NativeOf(dialog)->options.dialog);
  EXPECT_EQ(NativeOf(dialog)->options.className, "MsgBox");

  TestWindow* cover = OpenDialog(main, "Cover", "cover.xml");
  EXPECT_EQ(cover->GetBounds(), main->GetBounds());
  EXPECT_EQ(cover->GetRoot()->GetPos(), (ui::Rect{20, 20, 380, 280}));  // inside the edging
}

TEST_F(WindowTest, ThePopupLeavesItsOwnerEnabled) {
  TestWindow* main = OpenMain();
  auto* popup = new TestWindow("PreDlcPopupForm", "dialog", "skin.xml");
  ASSERT_TRUE(popup->Create(main, "PreDlcPopupForm", ui::WindowKind::Popup));
  popup->ShowWindow(true, false);
  EXPECT_TRUE(main->IsEnabled());
  EXPECT_TRUE(NativeOf(popup)->options.popup);
  EXPECT_FALSE(NativeOf(popup)->activated);
  EXPECT_EQ(ui::FindKitWindowByClass("PreDlcPopupForm"), popup);
}

TEST_F(WindowTest, TheCaptionDragsExceptOverControlsThatTakeTheMouse) {
  TestWindow* main = OpenMain();
  const ui::Rect close = main->FindControl("btn_close")->GetPos();
  EXPECT_TRUE(main->IsCaptionPoint({200, 10}));  // the title bar's spacer
  EXPECT_TRUE(main->IsCaptionPoint({5, 5}));     // the title label
  // The close button lies in the caption too, but a drag starting there would swallow its click.
  EXPECT_FALSE(main->IsCaptionPoint({close.left + 2, close.top + 2}));
  EXPECT_FALSE(main->IsCaptionPoint({200, 40}));  // below the caption
}

TEST_F(WindowTest, AWindowWithoutItsSkinIsNotCreated) {
  std::vector<std::string> log;
  auto* missing = new TestWindow("Missing", "nowhere", "skin.xml", &log);
  EXPECT_FALSE(missing->Create(nullptr, "Missing"));
  EXPECT_TRUE(ui::KitWindowList().empty());
  // A failed Create leaves the window out of the list, so TearDown would not find it and the test
  // has to delete it, while the local log still exists.
  delete missing;
}

TEST_F(WindowTest, TheSkinsMinimizeButtonMinimizesItsWindow) {
  auto* window = new TestWindow("Mini", "main", "minimize.xml");
  ASSERT_TRUE(window->Create(nullptr, "Mini"));
  window->ShowWindow();
  const ui::Rect button = window->FindControl(ui::kMinimizeButtonName)->GetPos();
  const ui::Point center{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  window->MouseMove(center);
  window->ButtonDown(center, ui::MouseButton::Left);
  window->ButtonUp(center, ui::MouseButton::Left);
  EXPECT_TRUE(window->IsMinimized());
}

}  // namespace
}  // namespace kittest
