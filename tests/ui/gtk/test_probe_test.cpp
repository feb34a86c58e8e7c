// The probe's answers on a headless fixture window: listing, clicks and
// typing through the window's own input, and the refusals a test relies on
// to tell a missing control from a hidden or disabled one.
#include "ui/kit/probe/test_probe.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/manual_loop.h"
#include "base/thread_registry.h"
#include "core/fonts/kit_font_faces.h"
#include "core/startup/thread_ids.h"
#include "core/text/json_text.h"
#include "ui/kit/list.h"
#include "ui/kit/paint/painter.h"
#include "ui/kit/progress.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"

namespace {

// Writes each wheel delta into a vector that belongs to the window, so a test reads the deltas
// there without having to find this control.
class WheelCounter final : public ui::Control {
 public:
  explicit WheelCounter(std::vector<int>& deltas) : deltas_(deltas) {}
  bool OnMouseWheel(ui::Point, int delta) override {
    deltas_.push_back(delta);
    return true;
  }

 private:
  std::vector<int>& deltas_;
};

// A window on the fixture skin that counts clicks and logs hovering, so a test can tell that a
// probe request really reached the controls and was not merely answered with ok.
class ProbedWindow final : public ui::Window {
 public:
  std::string GetWindowClassName() const override { return "Probed"; }
  std::string GetSkinFolder() override { return "gtk_fixture"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  std::unique_ptr<ui::Control> CreateControl(const std::string& element) override {
    if (element != "WheelCounter") return nullptr;
    return std::make_unique<WheelCounter>(wheel);
  }
  void InitWindow() override {
    // The handlers are attached here because the button must already exist for FindControl to find
    // it. Returning true lets the event go on to further handlers.
    FindControl("btn_go")->AttachClick([this](const ui::EventArgs&) {
      ++clicks;
      return true;
    });
    ui::Control* go = FindControl("btn_go");
    go->AttachEvent(ui::EventType::MouseEnter, [this](const ui::EventArgs&) {
      hover.push_back("enter");
      return true;
    });
    go->AttachEvent(ui::EventType::MouseLeave, [this](const ui::EventArgs&) {
      hover.push_back("leave");
      return true;
    });
  }
  int clicks = 0;
  std::vector<int> wheel;
  std::vector<std::string> hover;
};

class TestProbeTest : public ::testing::Test {
 protected:
  // The order matters: this thread becomes the UI thread and the painter is installed before the
  // kit starts, and the window comes last because it needs all three.
  void SetUp() override {
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    KitFontFaces() = {};
    ui::InstallPainter();
    ASSERT_TRUE(ui::StartUiKit(GTK_FIXTURE_ROOT, {}, "fixture", "en"));
    window_ = new ProbedWindow;  // the kit owns it once created
    ASSERT_TRUE(window_->Create(nullptr, "Probed"));
  }
  // Undoes SetUp with the window first. The pointer is still null when an assertion ended SetUp
  // early. Advancing the manual clock by a second lets work left over from closing run while
  // painter and kit still exist.
  void TearDown() override {
    if (window_ != nullptr) window_->Close();
    loop_.Advance(Ms(1000));
    ui::UninstallPainter();
    ui::StopUiKit();
    nbase::UnregisterThread();
  }

  // Calls the probe directly on this thread, with no connection in between. If the answer does not
  // parse, the expectation fails and the caller goes on with whatever the parser left in the
  // reply.
  static Json::Value Ask(const std::string& request) {
    Json::Value reply;
    std::string errors;
    EXPECT_TRUE(ParseJsonText(ui::TestProbe::Answer(request), reply, errors)) << request;
    return reply;
  }

  // As a member it exists before SetUp and outlives TearDown, which still advances it.
  ManualLoop loop_;
  ProbedWindow* window_ = nullptr;
};

TEST_F(TestProbeTest, ListsTheControlsWithTheirTextsAndStates) {
  window_->FindControl("edit_name")->SetEnabled(false);
  const Json::Value reply = Ask(R"({"op": "list", "window": "Probed"})");
  ASSERT_TRUE(reply["ok"].asBool());
  EXPECT_EQ(reply["window"]["class"].asString(), "Probed");
  // Controls that share a name, such as unnamed ones, overwrite each other here, so look up unique
  // names only. Indexing a missing name would quietly add a null entry, hence the count check on
  // "status" first.
  std::map<std::string, Json::Value> byName;
  for (const Json::Value& entry : reply["controls"]) byName[entry["name"].asString()] = entry;
  ASSERT_EQ(byName.count("status"), 1u);
  EXPECT_EQ(byName["status"]["text"].asString(), "Waiting");
  EXPECT_EQ(byName["btn_go"]["class"].asString(), "Button");
  EXPECT_TRUE(byName["btn_go"]["enabled"].asBool());
  EXPECT_FALSE(byName["edit_name"]["enabled"].asBool());
  EXPECT_FALSE(byName["btn_go"]["selected"].asBool());
}

TEST_F(TestProbeTest, ClicksAndTypesThroughTheWindowsInput) {
  EXPECT_TRUE(Ask(R"({"op": "click", "window": "Probed", "control": "btn_go"})")["ok"].asBool());
  EXPECT_EQ(window_->clicks, 1);
  // The newest window when none is named.
  EXPECT_TRUE(Ask(R"({"op": "type", "control": "edit_name", "text": "hello"})")["ok"].asBool());
  EXPECT_EQ(window_->FindControl("edit_name")->GetText(), "hello");
  // Works on what the previous request typed: "hello" loses its last letter.
  EXPECT_TRUE(Ask(R"({"op": "key", "control": "edit_name", "key": "Backspace"})")["ok"].asBool());
  EXPECT_EQ(window_->FindControl("edit_name")->GetText(), "hell");
}

TEST_F(TestProbeTest, ReadsProgressValuesAndSelectedIndexes) {
  auto* root = window_->GetRoot();
  auto progress = std::make_unique<ui::Progress>();
  progress->SetName("bar");
  progress->SetValue(42.5);
  auto tabs = std::make_unique<ui::TabBox>();
  tabs->SetName("tabs");
  auto list = std::make_unique<ui::ListBox>();
  list->SetName("list");
  // Three children each, so that the indexes 2 and 1 chosen below exist and differ from each other
  // and from the first.
  for (int i = 0; i < 3; ++i) {
    tabs->Add(std::make_unique<ui::Box>());
    list->Add(std::make_unique<ui::ListContainerElement>());
  }
  // The raw pointers are taken before the moves, since the root owns the controls afterwards.
  ui::TabBox* tabsRaw = tabs.get();
  ui::ListBox* listRaw = list.get();
  root->Add(std::move(progress));
  root->Add(std::move(tabs));
  root->Add(std::move(list));
  // The true asks for a quiet selection: no Select event is fired, yet the probe must still report
  // the index.
  tabsRaw->SelectItem(2, true);
  listRaw->SelectItem(1, true);
  const Json::Value reply = Ask(R"({"op": "list"})");
  std::map<std::string, Json::Value> byName;
  for (const Json::Value& entry : reply["controls"]) byName[entry["name"].asString()] = entry;
  EXPECT_DOUBLE_EQ(byName["bar"]["value"].asDouble(), 42.5);
  EXPECT_EQ(byName["tabs"]["selectedIndex"].asInt(), 2);
  EXPECT_EQ(byName["list"]["selectedIndex"].asInt(), 1);
  // A control without a selection leaves the member out instead of sending a placeholder such as
  // -1.
  EXPECT_FALSE(byName["btn_go"].isMember("selectedIndex"));
}

TEST_F(TestProbeTest, HoversLeavesAndTurnsTheWheelOverAControl) {
  EXPECT_TRUE(Ask(R"({"op": "hover", "control": "btn_go"})")["ok"].asBool());
  // The hover is real window input: the button becomes the window's hot control, and "leave" takes
  // that away, which gives the enter and leave pair below.
  EXPECT_EQ(window_->GetHot(), window_->FindControl("btn_go"));
  EXPECT_TRUE(Ask(R"({"op": "leave"})")["ok"].asBool());
  EXPECT_EQ(window_->hover, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_TRUE(Ask(R"({"op": "wheel", "control": "wheel", "delta": -240})")["ok"].asBool());
  // Without a delta the probe turns the wheel by 120, so the control records -240 and then 120.
  EXPECT_TRUE(Ask(R"({"op": "wheel", "control": "wheel"})")["ok"].asBool());
  EXPECT_EQ(window_->wheel, (std::vector<int>{-240, 120}));
  EXPECT_FALSE(Ask(R"({"op": "wheel", "control": "nothing"})")["ok"].asBool());
}

TEST_F(TestProbeTest, RefusesWhatAPlayerCouldNotDo) {
  // One control is hidden and another disabled, so that the cases below meet a different refusal
  // for each.
  window_->FindControl("status")->SetVisible(false);
  window_->FindControl("edit_name")->SetEnabled(false);
  struct Case {
    const char* request;
    const char* error;
  };
  const Case cases[] = {
      {R"({"op": "click", "control": "nothing"})", "no control named \"nothing\""},
      {R"({"op": "click", "control": "status"})", "control \"status\" is hidden"},
      {R"({"op": "type", "control": "edit_name", "text": "x"})",
       "control \"edit_name\" is disabled"},
      {R"({"op": "key", "key": "F13"})", "unknown key \"F13\""},
      {R"({"op": "list", "window": "NoSuchClass"})", "no such kit window"},
      {R"({"op": "fly"})", "unknown op \"fly\""},
      {R"(not json)", "the request is not a JSON object"},
  };
  // The whole error text is compared, so rewording a message in the probe means changing the table
  // too.
  for (const Case& c : cases) {
    const Json::Value reply = Ask(c.request);
    EXPECT_FALSE(reply["ok"].asBool()) << c.request;
    EXPECT_EQ(reply["error"].asString(), c.error) << c.request;
  }
  // A refusal must also leave no trace: no click was counted and no text reached the edit.
  EXPECT_EQ(window_->clicks, 0);
  EXPECT_EQ(window_->FindControl("edit_name")->GetText(), "");
}

}  // namespace
