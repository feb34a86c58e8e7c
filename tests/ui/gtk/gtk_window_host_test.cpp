// A kit window of the fixture skin on the GTK host under Xvfb: it appears,
// real pointer clicks and typing reach its controls, the probe reads them,
// and thread 0 keeps taking posted tasks in order while input goes on.
#include "ui/kit/gtk/gtk_window_host.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "base/thread_registry.h"
#include "core/fonts/kit_font_faces.h"
#include "core/startup/thread_ids.h"
#include "support/temp_runtime_folder.h"
#include "ui/gtk/xvfb_session.h"
#include "ui/kit/edit.h"
#include "ui/kit/gtk/gtk_native_window.h"
#include "ui/kit/gtk/kit_web_view.h"
#include "ui/kit/label.h"
#include "ui/kit/paint/painter.h"
#include "ui/kit/probe/probe_client.h"
#include "ui/kit/probe/test_probe.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/web_view_placeholder.h"
#include "ui/kit/window.h"

namespace {

using namespace std::chrono_literals;

const std::string kFixtureRoot = GTK_FIXTURE_ROOT;  // holds fixture/, the theme folder
// The window stands away from the screen's corner, so pixels just outside it can be sampled too.
// Clicks and pixel checks are computed from this point.
constexpr ui::Point kWindowAt{40, 50};

// Keeps the wheel deltas it is given.
class WheelCounter final : public ui::Control {
 public:
  // The deltas go into a vector owned by the window, so a test can read them there without looking
  // for the control.
  explicit WheelCounter(std::vector<int>& deltas) : deltas_(deltas) {}
  bool OnMouseWheel(ui::Point, int delta) override {
    deltas_.push_back(delta);
    return true;
  }

 private:
  std::vector<int>& deltas_;
};

// A window with a button, a status label, an edit and a wheel control, which counts the button's
// clicks and shows the count in the label. The tests read clicks and wheelDeltas on the same
// thread that handles the input.
class FixtureWindow final : public ui::Window {
 public:
  // Only the fixture's own element is made here; for other names null says that this window has no
  // control of its own to offer.
  std::unique_ptr<ui::Control> CreateControl(const std::string& element) override {
    if (element != "WheelCounter") return nullptr;
    return std::make_unique<WheelCounter>(wheelDeltas);
  }
  std::string GetWindowClassName() const override { return "GtkFixture"; }
  std::string GetSkinFolder() override { return "gtk_fixture"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override {
    // The result of FindControl is used unchecked, so the skin has to contain both "btn_go" and
    // "status".
    FindControl("btn_go")->AttachClick([this](const ui::EventArgs&) {
      ++clicks;
      FindControl("status")->SetText("Clicked " + std::to_string(clicks));
      return true;
    });
  }
  int clicks = 0;
  std::vector<int> wheelDeltas;
};

class WebFixtureWindow final : public ui::Window {
 public:
  std::string GetWindowClassName() const override { return "WebFixture"; }
  std::string GetSkinFolder() override { return "web_fixture"; }
  std::string GetSkinFile() override { return "skin.xml"; }
};

// Installs the painter and the GTK host around each test and offers the steps the tests share. A
// test body goes through OnUiThread, opens its window with OpenFixture and ends with CloseAndWait.
class GtkWindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_XVFB();
    KitFontFaces() = {};
    ui::InstallPainter();
    ui::SetWindowHostFactory(std::make_shared<ui::GtkWindowHost>());
  }
  // The kit is started in OpenFixture but stopped here, so it is also shut down when a test body
  // gives up at a failed assertion.
  void TearDown() override {
    ui::SetWindowHostFactory(nullptr);
    ui::UninstallPainter();
    ui::StopUiKit();
  }

  // Runs body as a task of thread 0 on the GLib pump; its waits pump GLib,
  // so tasks, input and paints go on meanwhile.
  static void OnUiThread(const std::function<void()>& body) {
    // A failed ASSERT inside body returns from body only, so finished is still set and the loop
    // ends at once; the 300 seconds matter only when a body hangs.
    bool finished = false;
    ASSERT_TRUE(gtktest::RunUiLoopUntil(
        [&] {
          body();
          finished = true;
        },
        [&] { return finished; }, 300s));
  }

  // Starts the kit, creates the window and waits until it is on screen. Returns null when creation
  // fails, which callers must check. As it starts the kit too, a second window in the same test is
  // created directly, as the dialog test does.
  template <typename T = FixtureWindow>
  static T* OpenFixture() {
    EXPECT_TRUE(ui::StartUiKit(kFixtureRoot, {}, "fixture", "en"));
    auto* window = new T;  // the kit owns it once created
    // Until Create succeeds the window still belongs to this function, so a failure has to delete
    // it here.
    if (!window->Create(nullptr, "GtkFixture")) {
      delete window;
      return nullptr;
    }
    window->MoveTo(kWindowAt);
    window->ShowWindow(true, true);
    GtkWidget* gtkWindow = GTK_WIDGET(ui::GtkWindowOf(window->GetNative()));
    // Being mapped does not yet mean being painted, so the loop is pumped a little longer before a
    // test takes a picture or clicks.
    EXPECT_TRUE(gtktest::PumpUntil([&] { return gtk_widget_get_mapped(gtkWindow) != FALSE; }));
    gtktest::PumpFor(200ms);
    return window;
  }

  // Turns a control's rectangle inside the window into the screen position of its centre. A
  // control at 20,20 to 280,180 has its centre at 150,100, which is 190,150 on the screen. This
  // holds only while the window stands at kWindowAt.
  static ui::Point ScreenCenter(ui::Window& window, const std::string& control) {
    const ui::Rect pos = window.FindControl(control)->GetPos();
    return {kWindowAt.x + (pos.left + pos.right) / 2, kWindowAt.y + (pos.top + pos.bottom) / 2};
  }

  // Closes through the GTK window instead of the kit's own Close, and waits until the kit lists no
  // windows. The window must therefore be the last one open, and its pointer must not be used
  // afterwards.
  static void CloseAndWait(ui::Window* window) {
    gtk_window_close(ui::GtkWindowOf(window->GetNative()));
    EXPECT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().empty(); }))
        << "the frame's close did not end the window";
  }
};

TEST_F(GtkWindowHostTest, TheWindowAppearsTakesRealClicksAndTypingAndTheProbeReadsThem) {
  testsupport::TempRuntimeFolder runtime;
  OnUiThread([] {
    FixtureWindow* window = OpenFixture();
    ASSERT_NE(window, nullptr);
    const std::string shot = gtktest::XvfbSession::ScratchFolder() + "/fixture.png";
    ASSERT_TRUE(gtktest::Screenshot(shot));
    // When the variable is set, the picture is also copied to that path, replacing an older one.
    if (const char* keep = getenv("GTK_TEST_SCREENSHOT"))
      std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    const ui::Point go = ScreenCenter(*window, "btn_go");
    // The samples are the button's fill, the background 4 pixels inside the window's corner and
    // the black screen 4 pixels left of it, at 36,54. Together they also show that the window is
    // where it was moved to.
    EXPECT_EQ(gtktest::PixelAt(shot, go.x - 40, go.y), 0x2E7D32) << "the button is painted";
    EXPECT_EQ(gtktest::PixelAt(shot, kWindowAt.x + 4, kWindowAt.y + 4), 0x202830);
    EXPECT_EQ(gtktest::PixelAt(shot, kWindowAt.x - 4, kWindowAt.y + 4), 0x000000)
        << "nothing outside the window";

    ASSERT_TRUE(gtktest::ClickAt(go.x, go.y));
    // The click arrives through the X server, so the handler runs only while the loop is pumped;
    // reading the count straight away would be too early.
    EXPECT_TRUE(gtktest::PumpUntil([&] { return window->clicks == 1; }));
    EXPECT_EQ(window->FindControl("status")->GetText(), "Clicked 1");

    // Typing goes to the focused edit, through the input method.
    const ui::Point edit = ScreenCenter(*window, "edit_name");
    ASSERT_TRUE(gtktest::ClickAt(edit.x, edit.y));
    // Keys typed before the edit has the focus would not reach it.
    ASSERT_TRUE(gtktest::PumpUntil([&] { return window->GetFocus() != nullptr; }));
    ASSERT_TRUE(gtktest::RunDisplayTool({"xdotool", "type", "--delay", "20", "abc d"}));
    EXPECT_TRUE(
        gtktest::PumpUntil([&] { return window->FindControl("edit_name")->GetText() == "abc d"; }));
    // Editing and the kit's own keys: Tab moves on to the button, Return
    // clicks it.
    ASSERT_TRUE(gtktest::RunDisplayTool({"xdotool", "key", "--delay", "20", "BackSpace", "Tab"}));
    EXPECT_TRUE(
        gtktest::PumpUntil([&] { return window->GetFocus() == window->FindControl("btn_go"); }));
    // No wait is needed: BackSpace was sent before Tab, so once the focus has moved the deletion
    // has been handled. It took the "d" and left the space.
    EXPECT_EQ(window->FindControl("edit_name")->GetText(), "abc ");
    ASSERT_TRUE(gtktest::RunDisplayTool({"xdotool", "key", "Return"}));
    EXPECT_TRUE(gtktest::PumpUntil([&] { return window->clicks == 2; }));

    // The wheel: away from the player is up, a positive notch.
    const ui::Point wheel = ScreenCenter(*window, "wheel");
    // X reports the wheel as buttons: 4 is one notch up and 5 one notch down, hence 120 and then
    // -120.
    ASSERT_TRUE(gtktest::RunDisplayTool({"xdotool", "mousemove", std::to_string(wheel.x),
                                         std::to_string(wheel.y), "click", "4", "click", "5"}));
    EXPECT_TRUE(gtktest::PumpUntil([&] { return window->wheelDeltas.size() == 2; }));
    EXPECT_EQ(window->wheelDeltas, (std::vector<int>{120, -120}));

    // The probe answers from thread 0, so its client runs elsewhere.
    auto probe = ui::TestProbe::Start();
    ASSERT_NE(probe, nullptr);
    auto listed = std::async(std::launch::async, [] {
      ui::ProbeClient client;
      return client.FindControl("GtkFixture", "status");
    });
    // Calling get() at once would block thread 0, which has to answer the probe, and neither side
    // would go on. Polling with a zero wait keeps the loop running, and get() then returns
    // immediately.
    ASSERT_TRUE(
        gtktest::PumpUntil([&] { return listed.wait_for(0s) == std::future_status::ready; }));
    const auto status = listed.get();
    ASSERT_TRUE(status.has_value());
    // The label shows both earlier clicks, the pointer's and the one made with Return.
    EXPECT_EQ((*status)["text"].asString(), "Clicked 2");
    EXPECT_EQ((*status)["class"].asString(), "Label");
    EXPECT_TRUE((*status)["visible"].asBool());

    auto clicked = std::async(std::launch::async, [] {
      ui::ProbeClient client;
      // The second call must fail, because the skin has no such control; it is made only if the
      // first click was accepted.
      return client.Click("GtkFixture", "btn_go") && !client.Click("GtkFixture", "no_such");
    });
    ASSERT_TRUE(
        gtktest::PumpUntil([&] { return clicked.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(clicked.get());
    // The count went from 2 to 3, so the probe's click ran the button's handler exactly once.
    EXPECT_EQ(window->clicks, 3);

    CloseAndWait(window);
  });
}

// The text of the first visible tooltip window's label, or "".
std::string ShownToolTip() {
  std::string shown;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr && shown.empty(); at = at->next) {
    GtkWidget* window = GTK_WIDGET(at->data);
    // g_strcmp0 returns non-zero when the names differ, so windows of other types are skipped, as
    // is a tooltip window that is hidden.
    if (!gtk_widget_get_visible(window) ||
        g_strcmp0(G_OBJECT_TYPE_NAME(window), "GtkTooltipWindow")) {
      continue;
    }
    // Walks down through the containers until a visible label yields a text. It is a std::function
    // so that it can call itself, and the loops stop as soon as shown is no longer empty.
    std::function<void(GtkWidget*)> find = [&](GtkWidget* widget) {
      if (GTK_IS_LABEL(widget) && gtk_widget_get_visible(widget)) {
        shown = gtk_label_get_text(GTK_LABEL(widget));
      } else if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr && shown.empty(); child = child->next) {
          find(GTK_WIDGET(child->data));
        }
        g_list_free(children);
      }
    };
    find(window);
  }
  // This frees the list only; the windows in it belong to GTK.
  g_list_free(windows);
  return shown;
}

TEST_F(GtkWindowHostTest, HoveringAControlShowsItsToolTip) {
  OnUiThread([] {
    FixtureWindow* window = OpenFixture();
    ASSERT_NE(window, nullptr);
    const ui::Point go = ScreenCenter(*window, "btn_go");
    // The pointer moves twice, first to 5 pixels left of the centre and then to the centre, so the
    // button sees motion inside it and not just the pointer's arrival.
    ASSERT_TRUE(gtktest::RunDisplayTool({"xdotool", "mousemove", std::to_string(go.x - 5),
                                         std::to_string(go.y), "sleep", "0.1", "mousemove",
                                         std::to_string(go.x), std::to_string(go.y)}));
    EXPECT_TRUE(gtktest::PumpUntil([] { return ShownToolTip() == "Start it"; }))
        << "shown: \"" << ShownToolTip() << "\"";
    // Over the label, which has none, the tip goes.
    const ui::Point status = ScreenCenter(*window, "status");
    ASSERT_TRUE(gtktest::RunDisplayTool(
        {"xdotool", "mousemove", std::to_string(status.x), std::to_string(status.y)}));
    EXPECT_TRUE(gtktest::PumpUntil([] { return ShownToolTip().empty(); }));
    CloseAndWait(window);
  });
}

// A press in the caption area drags the window; the kit's bounds follow,
// and a press on the button below it is a click, not a drag.
TEST_F(GtkWindowHostTest, ACaptionDragMovesTheWindowAndTheKitFollows) {
  OnUiThread([] {
    FixtureWindow* window = OpenFixture();
    ASSERT_NE(window, nullptr);
    const int x = kWindowAt.x + 150;
    const int y = kWindowAt.y + 10;
    // The press is at 190,60 and the release at 290,140, with a stop on the way. The pauses give
    // the press and the start of the drag time to be handled before the pointer moves on.
    ASSERT_TRUE(gtktest::RunDisplayTool({"xdotool",
                                         "mousemove",
                                         std::to_string(x),
                                         std::to_string(y),
                                         "mousedown",
                                         "1",
                                         "sleep",
                                         "0.2",
                                         "mousemove",
                                         std::to_string(x + 60),
                                         std::to_string(y + 40),
                                         "sleep",
                                         "0.2",
                                         "mousemove",
                                         std::to_string(x + 100),
                                         std::to_string(y + 80),
                                         "sleep",
                                         "0.2",
                                         "mouseup",
                                         "1"}));
    // The window must move as far as the pointer did, 100 across and 80 down, from 40,50 to
    // 140,130. The kit's own bounds are compared, so a kit that missed the move fails even if the
    // frame is in place.
    EXPECT_TRUE(gtktest::PumpUntil([&] {
      return window->GetBounds().left == kWindowAt.x + 100 &&
             window->GetBounds().top == kWindowAt.y + 80;
    })) << "the window is at "
        << window->GetBounds().left << "," << window->GetBounds().top;
    EXPECT_EQ(window->clicks, 0);
    CloseAndWait(window);
  });
}

// A dialog stays above its owner, and the owner takes no clicks until the
// dialog has closed.
TEST_F(GtkWindowHostTest, ADialogDisablesItsOwnerUntilItCloses) {
  OnUiThread([] {
    FixtureWindow* owner = OpenFixture();
    ASSERT_NE(owner, nullptr);
    // Created directly because the kit is already running; the owner is passed to Create.
    auto* dialog = new FixtureWindow;
    ASSERT_TRUE(dialog->Create(owner, "Dialog", ui::WindowKind::Dialog));
    dialog->ShowModalDialog();
    GtkWindow* ownerGtk = ui::GtkWindowOf(owner->GetNative());
    GtkWindow* dialogGtk = ui::GtkWindowOf(dialog->GetNative());
    EXPECT_EQ(gtk_window_get_transient_for(dialogGtk), ownerGtk);
    // Out of the way, so that the owner's button can be reached.
    const ui::Point away{500, 400};
    dialog->MoveTo(away);
    // Waits for the position as well as the mapping, since the clicks below are computed from away
    // and would miss a dialog still on its way there.
    ASSERT_TRUE(gtktest::PumpUntil([&] {
      int x = 0, y = 0;
      gtk_window_get_position(dialogGtk, &x, &y);
      return gtk_widget_get_mapped(GTK_WIDGET(dialogGtk)) && x == away.x && y == away.y;
    }));
    gtktest::PumpFor(200ms);

    const ui::Point ownerGo = ScreenCenter(*owner, "btn_go");
    // ScreenCenter assumes kWindowAt, which holds for the owner only; the dialog's click point is
    // worked out from away instead.
    const ui::Rect dialogGo = dialog->FindControl("btn_go")->GetPos();
    ASSERT_TRUE(gtktest::ClickAt(ownerGo.x, ownerGo.y));
    ASSERT_TRUE(gtktest::ClickAt(away.x + (dialogGo.left + dialogGo.right) / 2,
                                 away.y + (dialogGo.top + dialogGo.bottom) / 2));
    // Events come in order: once the dialog has its click, the owner's has
    // been handled too.
    ASSERT_TRUE(gtktest::PumpUntil([&] { return dialog->clicks == 1; }));
    EXPECT_EQ(owner->clicks, 0) << "the owner took a click under its dialog";

    dialog->Close();
    // One window left means that the dialog is gone and the owner remains; the dialog pointer is
    // not used after this.
    ASSERT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().size() == 1; }));
    // The same point is clicked again, so the dialog is all that has changed. The count must
    // become 1, not 2: the earlier click was dropped, not kept for later.
    ASSERT_TRUE(gtktest::ClickAt(ownerGo.x, ownerGo.y));
    EXPECT_TRUE(gtktest::PumpUntil([&] { return owner->clicks == 1; }));
    CloseAndWait(owner);
  });
}

TEST_F(GtkWindowHostTest, PostedTasksRunInOrderWhileTheWindowTakesClicks) {
  OnUiThread([] {
    FixtureWindow* window = OpenFixture();
    ASSERT_NE(window, nullptr);
    // A task that keeps posting itself, as a busy worker's messages do.
    std::atomic<bool> spinning{true};
    int spins = 0;
    // Each run posts the next one, so thread 0 has a task waiting for as long as spinning is set.
    // A loop that served tasks before input without end would never get to the click.
    std::function<void()> spin = [&] {
      ++spins;
      if (spinning.load()) nbase::PostTaskToThread(kUiThread, spin);
    };
    nbase::PostTaskToThread(kUiThread, spin);
    constexpr int kTasks = 500;
    std::vector<int> ran;
    std::thread worker([&] {
      for (int i = 0; i < kTasks; ++i) {
        // Each task carries its own number. They run on thread 0, which also reads ran, so the
        // vector needs no lock; the worker itself never touches it.
        nbase::PostTaskToThread(kUiThread, [&ran, i] { ran.push_back(i); });
        // Short rests after tasks 0, 100, 200, 300 and 400 spread the posting out, so that it
        // overlaps with the click.
        if (i % 100 == 0) std::this_thread::sleep_for(5ms);
      }
    });
    const ui::Point go = ScreenCenter(*window, "btn_go");
    ASSERT_TRUE(gtktest::ClickAt(go.x, go.y));
    EXPECT_TRUE(gtktest::PumpUntil([&] { return window->clicks == 1; }))
        << "the click starved behind the tasks";
    // After the join all 500 tasks have been posted, so the wait below depends only on thread 0
    // running them.
    worker.join();
    EXPECT_TRUE(gtktest::PumpUntil([&] { return ran.size() == kTasks; }));
    // The tasks refer to locals of this body, so the chain is ended before the body returns: a run
    // of spin that is still queued posts no further one.
    spinning.store(false);
    EXPECT_GT(spins, 1);
    // Together with the size check this shows that no task was lost, repeated or run out of turn.
    for (int i = 0; i < static_cast<int>(ran.size()); ++i) ASSERT_EQ(ran[i], i);
    CloseAndWait(window);
  });
}

// The web view covers its placeholder and follows it out of sight when
// the placeholder's page is switched away, which tells the placeholder
// nothing itself.
TEST_F(GtkWindowHostTest, AWebViewCoversItsPlaceholderWhileThePlaceholderShows) {
  // Replaces the host installed by SetUp. It has to be done before OpenFixture, so that the window
  // is created by the new one.
  ui::SetWindowHostFactory(std::make_shared<ui::GtkWindowHost>(ui::GtkHostOptions{true}));
  ui::SetWebDataFolder(gtktest::XvfbSession::ScratchFolder() + "/web_data");
  OnUiThread([] {
    auto* window = OpenFixture<WebFixtureWindow>();
    ASSERT_NE(window, nullptr);
    auto* native = dynamic_cast<ui::GtkNativeWindow*>(window->GetNative());
    ASSERT_NE(native, nullptr);
    auto* placeholder = window->FindControlAs<ui::WebViewPlaceholder>("web");
    ASSERT_NE(placeholder, nullptr);
    ui::KitWebView* view = native->WebViewOf(placeholder);
    ASSERT_NE(view, nullptr) << "no web view over the placeholder";
    EXPECT_EQ(view->bounds(), placeholder->GetPos());
    // The first comparison would also pass if both rectangles were empty; the fixed numbers rule
    // that out.
    EXPECT_EQ(view->bounds(), (ui::Rect{20, 20, 280, 180}));
    ASSERT_TRUE(gtktest::PumpUntil([&] { return view->loadFinished(); }, 60s));
    const std::string shot = gtktest::XvfbSession::ScratchFolder() + "/web_fixture.png";
    // A finished load does not mean that the page is already on the screen, so new pictures are
    // taken until the pixel at 150,100, the centre of the placeholder, has the page's colour.
    EXPECT_TRUE(gtktest::PumpUntil(
        [&] {
          return gtktest::Screenshot(shot) &&
                 gtktest::PixelAt(shot, kWindowAt.x + 150, kWindowAt.y + 100) == 0xff0000;
        },
        30s))
        << "the page is not where its placeholder is";
    // The point 10,10 lies outside the placeholder, which starts at 20,20, so the window's
    // background must still show there.
    EXPECT_EQ(gtktest::PixelAt(shot, kWindowAt.x + 10, kWindowAt.y + 10), 0x202830);

    auto* pages = window->FindControlAs<ui::TabBox>("pages");
    GtkWidget* widget = view->widget();
    pages->SelectItem(1);
    EXPECT_TRUE(gtktest::PumpUntil([&] { return !gtk_widget_get_visible(widget); }))
        << "the view stayed over another page";
    pages->SelectItem(0);
    EXPECT_TRUE(gtktest::PumpUntil([&] { return gtk_widget_get_visible(widget) != FALSE; }));
    // Unlike the page switch, this is checked without pumping: the view has to be hidden by the
    // time SetVisible returns.
    placeholder->SetVisible(false);
    EXPECT_FALSE(gtk_widget_get_visible(widget));
    CloseAndWait(window);
  });
}

}  // namespace
