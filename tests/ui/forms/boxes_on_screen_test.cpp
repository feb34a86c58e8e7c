// The boxes on the GTK host under Xvfb, over a stand-in owner: a real
// click answers the message box, the probe's Escape and the frame's close
// answer 0, the options box confirms the option clicked on screen, and the
// folder chooser answers its caller only while the caller lives.
// Screenshots go to the build folder as artefacts.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/fonts/kit_font_faces.h"
#include "core/startup/thread_ids.h"
#include "core/text/json_text.h"
#include "ui/forms/boxes/folder_dialog.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/boxes/options_box.h"
#include "ui/forms/forms_ui_host.h"
#include "ui/gtk/xvfb_session.h"
#include "ui/kit/gtk/gtk_window_host.h"
#include "ui/kit/option.h"
#include "ui/kit/paint/painter.h"
#include "ui/kit/probe/test_probe.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"

namespace {

using namespace std::chrono_literals;

// Serves as the parent of each box under test. Its class name, "Launcher", is the name the probe
// requests use to address it.
class ScreenOwner final : public ui::Window {
 public:
  std::string GetWindowClassName() const override { return "Launcher"; }
  std::string GetSkinFolder() override { return ""; }
  std::string GetSkinFile() override { return std::string(FORMS_FIXTURE) + "/owner.xml"; }
};

class BoxesOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_XVFB();
    // The faces sit behind a shared accessor, so they are reset here to keep one test's fonts out
    // of the next.
    KitFontFaces() = {};
    ui::InstallPainter();
    ui::SetWindowHostFactory(std::make_shared<ui::GtkWindowHost>());
    std::filesystem::create_directories(kArtefacts);
  }
  void TearDown() override {
    // The context is a singleton that outlives the test, so the handle stored by OpenOwner must
    // not stay in it.
    LauncherContext::Instance().mainWindow = kNoWindow;
    ui::SetWindowHostFactory(nullptr);
    ui::UninstallPainter();
    ui::StopUiKit();
  }

  // Runs body once inside the UI loop. A failed ASSERT_ in body returns from body alone, so
  // finished is still set and the loop ends then instead of running to the 120s limit.
  static void OnUiThread(const std::function<void()>& body) {
    bool finished = false;
    ASSERT_TRUE(gtktest::RunUiLoopUntil(
        [&] {
          body();
          finished = true;
        },
        [&] { return finished; }, 120s));
  }

  // Returns null when the window cannot be created, so callers check the result first. The checks
  // in here are EXPECT_ because ASSERT_ needs a function returning void. After success no test
  // deletes the owner; each one closes it and waits for the window list to empty.
  static ScreenOwner* OpenOwner() {
    EXPECT_TRUE(ui::StartUiKit(std::string(LAUNCHER_RESOURCES) + "/", {}, "themes/default", "en"));
    auto* owner = new ScreenOwner;
    if (!owner->Create(nullptr, "Launcher")) {
      delete owner;
      return nullptr;
    }
    owner->SetBounds({0, 0, 1000, 700});
    owner->MoveTo({0, 0});
    owner->ShowWindow(true, true);
    LauncherContext::Instance().mainWindow = owner->GetHandle();
    EXPECT_TRUE(Mapped(owner));
    return owner;
  }

  // The result is settled by the first wait; the 200ms after it only let the loop handle further
  // events before a click or a screenshot.
  static bool Mapped(ui::Window* window) {
    GtkWidget* widget = GTK_WIDGET(ui::GtkWindowOf(window->GetNative()));
    const bool mapped = gtktest::PumpUntil([&] { return gtk_widget_get_mapped(widget) != FALSE; });
    gtktest::PumpFor(200ms);
    return mapped;
  }

  // Takes the last entry of the kit's window list, so it must be called before another window
  // opens. Null means either an empty list or a last window of another type.
  template <typename T>
  static T* Newest() {
    const auto& windows = ui::KitWindowList();
    return windows.empty() ? nullptr : dynamic_cast<T*>(windows.back());
  }

  // Clicks a control of a window with the real pointer.
  static bool ClickOn(ui::Window* window, const std::string& control) {
    // Control positions are relative to the window, so its screen position is added to the
    // control's centre. With the window at (300, 200) and a control spanning 40 to 140 across and
    // 20 to 50 down, the click lands at (390, 235). The control must exist, as the lookup result
    // is used directly.
    int x = 0, y = 0;
    gtk_window_get_position(ui::GtkWindowOf(window->GetNative()), &x, &y);
    const ui::Rect pos = window->FindControl(control)->GetPos();
    return gtktest::ClickAt(x + (pos.left + pos.right) / 2, y + (pos.top + pos.bottom) / 2);
  }

  // True only for a reply that parses and carries a true "ok"; a missing "ok" reads as false, like
  // a refusal.
  static bool Probe(const std::string& request) {
    Json::Value reply;
    std::string errors;
    return ParseJsonText(ui::TestProbe::Answer(request), reply, errors) && reply["ok"].asBool();
  }

  const std::string kArtefacts = std::string(FORMS_ARTIFACT_DIR);
};

TEST_F(BoxesOnScreenTest, EachWayOutOfTheMessageBoxAnswersOnce) {
  OnUiThread([this] {
    ScreenOwner* owner = OpenOwner();
    ASSERT_NE(owner, nullptr);
    ui::FormsUiHost host;
    std::vector<int> answers;
    // The first two are control names passed to ClickOn; the other two only select a probe request
    // below.
    const char* ways[] = {"btn_yes", "btn_no", "escape", "frame close"};
    std::vector<int> expected;
    // Each entry becomes a std::string, so the comparisons with way compare text and not pointers.
    for (const std::string way : ways) {
      SCOPED_TRACE(way);
      MsgBoxRequest request;
      request.parent = owner->GetHandle();
      request.title.key = "STRING_ERROR_NOTICE";
      request.content.key = "STRING_ERROR_CHECK_GAME_FAILED";
      request.detail.literal = "HTTP 503 from the gate";
      request.noButton.key = "STRING_CANCEL";
      request.yesButton.key = "STRING_ERROR_RETRY";
      request.callback = [&answers](int answer) { answers.push_back(answer); };
      ASSERT_TRUE(host.ShowMsgBox(std::move(request)));
      auto* box = Newest<ui::MsgBox>();
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(Mapped(box));
      EXPECT_FALSE(owner->IsEnabled());
      if (way == "btn_yes") {
        EXPECT_TRUE(gtktest::Screenshot(kArtefacts + "/msgbox.png"));
        // The owner refuses the probe while the box is up.
        EXPECT_FALSE(Probe(R"({"op": "click", "window": "Launcher", "control": "btn_owner"})"));
      }
      if (way == "escape") {
        ASSERT_TRUE(Probe(R"({"op": "key", "window": "MsgBox", "key": "Escape"})"));
      } else if (way == "frame close") {
        ASSERT_TRUE(Probe(R"({"op": "close", "window": "MsgBox"})"));
      } else {
        ASSERT_TRUE(ClickOn(box, way));
      }
      // Only the yes button answers 1, so after the four rounds expected holds 1, 0, 0, 0.
      expected.push_back(way == "btn_yes" ? 1 : 0);
      ASSERT_TRUE(gtktest::PumpUntil([&] { return answers.size() == expected.size(); }));
      // Only the owner may be left before the next round, or Newest could find the box that is
      // just closing.
      ASSERT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().size() == 1; }));
      EXPECT_TRUE(owner->IsEnabled());
    }
    // Leaves time for a surplus callback from the last round, which would make answers longer than
    // expected.
    gtktest::PumpFor(100ms);
    EXPECT_EQ(answers, expected);
    owner->Close();
    ASSERT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().empty(); }));
  });
}

TEST_F(BoxesOnScreenTest, TheOptionsBoxConfirmsTheOptionClickedOnScreen) {
  OnUiThread([this] {
    ScreenOwner* owner = OpenOwner();
    ASSERT_NE(owner, nullptr);
    ui::FormsUiHost host;
    std::vector<int> answers;
    OptionsBoxRequest request{"STRING_SHUT_OPTION_NOTICE",
                              "close_choice",
                              {"STRING_SHUT_OPTION_TRAYICON", "STRING_SHUT_OPTION_EXIT"},
                              0,
                              "STRING_CONFIRM",
                              [&answers](int answer) { answers.push_back(answer); }};
    ASSERT_TRUE(host.ShowOptionsBox(owner->GetHandle(), std::move(request)));
    auto* box = Newest<ui::OptionsBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Mapped(box));
    auto* list = box->FindControlAs<ui::Box>("option_vlist");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    auto* second = dynamic_cast<ui::Option*>(list->GetItemAt(1));
    ASSERT_NE(second, nullptr);
    int x = 0, y = 0;
    gtk_window_get_position(ui::GtkWindowOf(box->GetNative()), &x, &y);
    const ui::Rect pos = second->GetPos();
    // Aims 12 pixels in from the option's left edge, at half its height. With the window at (200,
    // 150) and the option's left at 30, top at 80 and bottom at 110, that is (242, 245).
    ASSERT_TRUE(gtktest::ClickAt(x + pos.left + 12, y + (pos.top + pos.bottom) / 2));
    // The selection must have arrived before the confirm click, or the box could still confirm the
    // earlier choice.
    ASSERT_TRUE(gtktest::PumpUntil([&] { return second->IsSelected(); }));
    EXPECT_TRUE(gtktest::Screenshot(kArtefacts + "/optionsbox.png"));
    ASSERT_TRUE(ClickOn(box, "btn_ok"));
    ASSERT_TRUE(gtktest::PumpUntil([&] { return !answers.empty(); }));
    // The answer is the option's position counted from 0, so the second one gives 1.
    EXPECT_EQ(answers, std::vector<int>{1});
    ASSERT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().size() == 1; }));
    owner->Close();
    ASSERT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().empty(); }));
  });
}

TEST_F(BoxesOnScreenTest, TheFolderChooserAnswersOnceAndOnlyWhileItsCallerLives) {
  OnUiThread([] {
    ScreenOwner* owner = OpenOwner();
    ASSERT_NE(owner, nullptr);
    struct Answer {
      int ok;
      std::string path;
    };
    std::vector<Answer> answers;
    // Every opening below shares this callback, so answers counts across all of them.
    auto record = [&answers](int ok, const std::string& path) { answers.push_back({ok, path}); };
    const std::string picked = gtktest::XvfbSession::ScratchFolder() + "/picked folder";
    // Built with the JSON writer so that any character in the scratch path is escaped properly;
    // the space in the folder name has to come back unchanged too.
    const std::string pickedRequest = [&] {
      Json::Value request;
      request["op"] = "folder";
      request["path"] = picked;
      return JsonToCompactText(request);
    }();
    EXPECT_FALSE(Probe(pickedRequest)) << "answered a chooser that is not open";

    ASSERT_TRUE(ui::ShowFolderDialog(owner, record));
    gtktest::PumpFor(200ms);
    ASSERT_TRUE(Probe(pickedRequest));
    ASSERT_TRUE(gtktest::PumpUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(ui::ShowFolderDialog(owner, record));
    gtktest::PumpFor(200ms);
    ASSERT_TRUE(Probe(R"({"op": "folder", "cancel": true})"));
    ASSERT_TRUE(gtktest::PumpUntil([&] { return answers.size() == 2; }));
    gtktest::PumpFor(100ms);
    // The pause before this lets a duplicate answer show up, and the check also guards the
    // indexing that follows.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].ok, 1);
    EXPECT_EQ(answers[0].path, picked);
    EXPECT_EQ(answers[1].ok, 0);
    EXPECT_EQ(answers[1].path, "");

    // The caller goes first: the chooser goes with it and nobody is answered.
    ASSERT_TRUE(ui::ShowFolderDialog(owner, record));
    gtktest::PumpFor(200ms);
    // Closes the owner while the chooser is still open and unanswered.
    owner->Close();
    ASSERT_TRUE(gtktest::PumpUntil([] { return ui::KitWindowList().empty(); }));
    gtktest::PumpFor(200ms);
    EXPECT_FALSE(Probe(pickedRequest)) << "the chooser outlived its caller";
    // Still the two answers from the picked and the cancelled chooser: neither the owner's close
    // nor the late probe request added a third.
    EXPECT_EQ(answers.size(), 2u);
  });
}

}  // namespace
