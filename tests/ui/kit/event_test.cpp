// Events on the fixture window: bubbling and the event parent, mouse and
// keyboard clicks, focus, option groups, the edit box, lists and tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_test_env.h"
#include "ui/kit/button.h"
#include "ui/kit/edit.h"
#include "ui/kit/list.h"
#include "ui/kit/option.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/web_view_placeholder.h"

namespace kittest {
namespace {

// The middle of the control in window coordinates, rounded toward zero; the point the tests aim
// their mouse input at.
ui::Point Center(const ui::Control* control) {
  const ui::Rect& r = control->GetPos();
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Opens and shows the main fixture window for each test. Handlers made by Recorder append to
// seen_, so comparing that vector checks which events came and in what order.
class EventTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window_ = OpenMain();
    window_->ShowWindow();
  }

  // Records "<kind>:<sender>" for a kind on a control's own or bubbled list.
  ui::EventHandler Recorder(const std::string& tag, bool goOn = true) {
    // The sender is the control the event began at, not the one the handler hangs on: the root's
    // handler logs "root:btn_ok". A false return stops the handlers that would follow.
    return [this, tag, goOn](const ui::EventArgs& args) {
      seen_.push_back(tag + ":" + args.sender->GetName());
      return goOn;
    };
  }

  // Sends a press and a release through the window instead of firing a Click event, so hit
  // testing, focus and the enabled state all take part.
  void Click(const ui::Control* control) {
    window_->ButtonDown(Center(control), ui::MouseButton::Left);
    window_->ButtonUp(Center(control), ui::MouseButton::Left);
  }

  TestWindow* window_ = nullptr;
  std::vector<std::string> seen_;
};

TEST_F(EventTest, ClicksBubbleToTheRootUnlessAHandlerStopsThem) {
  ui::Control* ok = window_->FindControl("btn_ok");
  ok->AttachClick(Recorder("own"));
  window_->GetRoot()->AttachBubbledEvent(ui::EventType::Click, Recorder("root"));
  Click(ok);
  EXPECT_EQ(seen_, (std::vector<std::string>{"own:btn_ok", "root:btn_ok"}));

  seen_.clear();
  // Handlers add up: "own" is still attached and runs first, then "stop" returns false and the
  // root hears nothing.
  ok->AttachClick(Recorder("stop", false));
  Click(ok);
  EXPECT_EQ(seen_, (std::vector<std::string>{"own:btn_ok", "stop:btn_ok"}));
}

TEST_F(EventTest, TheEventParentTakesOverFromTheLayoutParent) {
  ui::Control* ok = window_->FindControl("btn_ok");
  ui::Control* options = window_->FindControl("options");
  options->AttachBubbledEvent(ui::EventType::Click, Recorder("options"));
  window_->GetRoot()->AttachBubbledEvent(ui::EventType::Click, Recorder("root"));
  Click(ok);
  // The button does not sit inside the options row, so at first its click passes that row by.
  EXPECT_EQ(seen_, (std::vector<std::string>{"root:btn_ok"}));

  seen_.clear();
  ok->SetEventParent(options);
  Click(ok);
  // Through the options row and on from there to the root.
  EXPECT_EQ(seen_, (std::vector<std::string>{"options:btn_ok", "root:btn_ok"}));
}

TEST_F(EventTest, OnlyAReleaseOverAnEnabledButtonClicks) {
  ui::Control* ok = window_->FindControl("btn_ok");
  ok->AttachClick(Recorder("click"));
  window_->ButtonDown(Center(ok), ui::MouseButton::Left);
  // A release in the lower left corner, away from the button that was pressed.
  window_->ButtonUp({1, 299}, ui::MouseButton::Left);
  EXPECT_TRUE(seen_.empty());
  window_->ButtonDown(Center(ok), ui::MouseButton::Right);
  window_->ButtonUp(Center(ok), ui::MouseButton::Right);
  EXPECT_TRUE(seen_.empty());
  ok->SetEnabled(false);
  Click(ok);
  EXPECT_TRUE(seen_.empty());
  ok->SetEnabled(true);
  Click(ok);
  // One entry in all shows that the earlier attempts neither clicked nor left a pending press that
  // clicks later.
  EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(EventTest, TabMovesTheFocusAndEnterOrSpaceClickTheFocusedButton) {
  auto* edit = window_->FindControlAs<ui::Edit>("edit_speed");
  ASSERT_NE(edit, nullptr);
  ui::Control* ok = window_->FindControl("btn_ok");
  ok->AttachClick(Recorder("click"));
  // The focus starts in the edit, whose next stop is the button; Shift with Tab must lead back the
  // same way.
  edit->SetFocus();
  window_->KeyDown(ui::KitKey::Tab, 0);
  EXPECT_EQ(window_->GetFocus(), ok);
  window_->KeyDown(ui::KitKey::Return, 0);
  window_->KeyDown(ui::KitKey::Space, 0);
  EXPECT_EQ(seen_, (std::vector<std::string>{"click:btn_ok", "click:btn_ok"}));
  window_->KeyDown(ui::KitKey::Tab, ui::kModShift);
  EXPECT_EQ(window_->GetFocus(), edit);
}

TEST_F(EventTest, AFormSeesKeysBeforeTheFocusedControl) {
  class KeyWindow : public TestWindow {
   public:
    using TestWindow::TestWindow;
    bool OnKeyDown(ui::KitKey key, uint32_t) override {
      keys.push_back(key);
      // True means the form has used the key and the focused control does not get it; false passes
      // it on.
      return key == ui::KitKey::Return;
    }
    std::vector<ui::KitKey> keys;
  };
  auto* window = new KeyWindow("Keys", "main", "skin.xml");
  ASSERT_TRUE(window->Create(nullptr, "Keys"));
  int clicks = 0;
  // The count converts to true as it is never zero here, so the handler lets the event continue.
  window->FindControl("btn_ok")->AttachClick([&clicks](const ui::EventArgs&) { return ++clicks; });
  window->FindControl("btn_ok")->SetFocus();
  window->KeyDown(ui::KitKey::Return, 0);  // taken by the form
  window->KeyDown(ui::KitKey::Space, 0);   // on to the button
  // The form saw both keys, but only Space reached the button, hence the single click below.
  EXPECT_EQ(window->keys, (std::vector<ui::KitKey>{ui::KitKey::Return, ui::KitKey::Space}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, OptionsOfAGroupExcludeEachOtherAndQuietSelectionFiresNothing) {
  auto* a = window_->FindControlAs<ui::Option>("opt_a");
  ASSERT_NE(a, nullptr);
  auto* b = window_->FindControlAs<ui::Option>("opt_b");
  ASSERT_NE(b, nullptr);
  auto* other = window_->FindControlAs<ui::Option>("opt_other");
  ASSERT_TRUE(a != nullptr && b != nullptr && other != nullptr);
  // Chosen quietly beforehand, so the test can show that a click in the other group leaves it
  // selected.
  other->Selected(true, true);
  // The casts give both elements one type, which the braced list needs.
  for (ui::Control* option : {static_cast<ui::Control*>(a), static_cast<ui::Control*>(b)}) {
    option->AttachEvent(ui::EventType::Select, Recorder("select"));
    option->AttachEvent(ui::EventType::Unselect, Recorder("unselect"));
  }
  ASSERT_TRUE(a->IsSelected());

  Click(b);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(other->IsSelected());  // another group
  // The old option reports its loss before the new one reports its selection.
  EXPECT_EQ(seen_, (std::vector<std::string>{"unselect:opt_a", "select:opt_b"}));

  seen_.clear();
  Click(b);  // selecting the selected option changes nothing
  // The quiet flag covers both sides: b loses its selection as well without an Unselect event.
  a->Selected(true, true);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_TRUE(seen_.empty());
}

TEST_F(EventTest, TheEditTakesDigitsUpToItsLimitAndReportsReturnAndLeaving) {
  auto* edit = window_->FindControlAs<ui::Edit>("edit_speed");
  ASSERT_NE(edit, nullptr);
  int changes = 0;
  edit->AttachEvent(ui::EventType::TextChange, [&changes](const ui::EventArgs&) {
    ++changes;
    return true;
  });
  edit->AttachEvent(ui::EventType::Return, Recorder("return"));
  edit->AttachEvent(ui::EventType::KillFocus, Recorder("kill"));
  window_->FindControl("btn_ok")->AttachClick(Recorder("click"));

  Click(edit);
  EXPECT_EQ(window_->GetFocus(), edit);
  window_->TextInput("12a3");
  // The letter is dropped and the digits around it are kept, so one bad character does not reject
  // the whole input.
  EXPECT_EQ(edit->GetText(), "123");
  window_->TextInput("4567");
  // The limit is five characters: "123" takes "45", and the remaining 6 and 7 are lost.
  EXPECT_EQ(edit->GetText(), "12345");
  window_->KeyDown(ui::KitKey::Backspace, 0);
  window_->KeyDown(ui::KitKey::Home, 0);
  window_->KeyDown(ui::KitKey::Delete, 0);
  // Backspace turns "12345" into "1234", Home moves the caret to the front, and Delete removes the
  // 1.
  EXPECT_EQ(edit->GetText(), "234");
  // Two inputs, Backspace and Delete make four. Home changes no text, and an input that changes
  // several characters counts once.
  EXPECT_EQ(changes, 4);
  window_->TextInput("x");  // nothing taken, nothing changed
  EXPECT_EQ(changes, 4);
  edit->SetText("99");  // from code: no change event
  EXPECT_EQ(changes, 4);

  window_->KeyDown(ui::KitKey::Return, 0);
  // Leaving for the button: the edit hears it before the click.
  Click(window_->FindControl("btn_ok"));
  EXPECT_EQ(seen_,
            (std::vector<std::string>{"return:edit_speed", "kill:edit_speed", "click:btn_ok"}));
}

TEST_F(EventTest, ListsSelectByClickAndScrollByWheelAndCode) {
  auto* list = window_->FindControlAs<ui::ListBox>("list");
  ASSERT_NE(list, nullptr);
  list->AttachEvent(ui::EventType::Select, [this](const ui::EventArgs& args) {
    // The Select event carries the old index in wParam and the new one in lParam, with -1 for no
    // selection, so the first click logs "select -1->1".
    seen_.push_back("select " + std::to_string(static_cast<int>(args.wParam)) + "->" +
                    std::to_string(args.lParam));
    return true;
  });
  list->AttachEvent(ui::EventType::ScrollChange, Recorder("scroll"));
  auto* item1 = window_->FindControlAs<ui::ListContainerElement>("item1");
  ASSERT_NE(item1, nullptr);

  // Only its top half shows in the list.
  const ui::Point onItem1{Center(item1).x, item1->GetPos().top + 5};
  window_->ButtonDown(onItem1, ui::MouseButton::Left);
  window_->ButtonUp(onItem1, ui::MouseButton::Left);
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_TRUE(item1->IsSelected());

  // 3 entries of 40 in 60 pixels: 60 to scroll, one wheel notch is 60.
  EXPECT_EQ(list->GetScrollRange().y, 60);
  EXPECT_EQ(list->GetItemOffset(2), 80);
  // Two notches ask for 120 pixels, but the position stops at the range's end of 60.
  window_->MouseWheel(Center(list), -240);
  EXPECT_EQ(list->GetScrollPos().y, 60);
  window_->MouseWheel(Center(list), -120);  // at the end: no event
  // Scrolling from code fires the same ScrollChange event as the wheel, which makes the second
  // "scroll:list" in the log.
  list->ScrollToItem(0);
  EXPECT_EQ(list->GetScrollPos().y, 0);
  EXPECT_EQ(window_->FindControl("item0")->GetPos().top, list->GetPos().top);
  // The quiet selection adds nothing to the log, yet it still takes the selection from item1, as
  // the last check shows.
  list->SelectItem(2, true);
  EXPECT_EQ(seen_, (std::vector<std::string>{"select -1->1", "scroll:list", "scroll:list"}));
  EXPECT_FALSE(item1->IsSelected());
}

TEST_F(EventTest, ATabBoxShowsOnlyItsSelectedChild) {
  auto* tabs = window_->FindControlAs<ui::TabBox>("tabs");
  ASSERT_NE(tabs, nullptr);
  tabs->AttachEvent(ui::EventType::Select, Recorder("select"));
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_TRUE(window_->FindControl("page0")->IsVisible());
  EXPECT_FALSE(window_->FindControl("page1")->IsVisible());
  // The one loud selection in this test, and so the one entry expected in the log.
  tabs->SelectItem(1);
  EXPECT_FALSE(window_->FindControl("page0")->IsVisible());
  EXPECT_TRUE(window_->FindControl("page1")->IsVisible());
  tabs->SelectItem(0, true);
  // An index past the last page is refused and leaves the current page as it is.
  EXPECT_FALSE(tabs->SelectItem(5));
  EXPECT_EQ(seen_, (std::vector<std::string>{"select:tabs"}));
  // The skin's choice holds once its view is added.
  ui::TabBox built;
  // Set while the box has no children: the index has to be remembered until the second label
  // arrives.
  built.SetAttribute("selectedid", "1");
  for (int i = 0; i < 3; ++i) built.Add(std::make_unique<ui::Label>());
  EXPECT_EQ(built.GetCurSel(), 1);
  EXPECT_TRUE(built.GetItemAt(1)->IsVisible());
  EXPECT_FALSE(built.GetItemAt(0)->IsVisible());
  // A view inserted before the selected one keeps that one selected.
  tabs->AddAt(std::make_unique<ui::Label>(), 0);
  // The selection follows the page, not the number: page0 moves from index 0 to 1 and stays
  // visible.
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_TRUE(window_->FindControl("page0")->IsVisible());
}

TEST_F(EventTest, TheWebViewHostHearsOfMovesAndOfHidingByAnAncestor) {
  auto* tabs = window_->FindControlAs<ui::TabBox>("tabs");
  ASSERT_NE(tabs, nullptr);
  auto page = std::make_unique<ui::Box>();
  auto view = std::make_unique<ui::WebViewPlaceholder>();
  // Kept because the page and then the tab box take over ownership; the pointer stays valid while
  // the page remains in the box.
  ui::WebViewPlaceholder* placeholder = view.get();
  page->Add(std::move(view));
  tabs->Add(std::move(page));
  std::vector<std::pair<bool, ui::Rect>> told;
  placeholder->SetObserver(
      [&told](ui::WebViewPlaceholder& p) { told.emplace_back(p.IsInternVisible(), p.GetPos()); });
  // Setting the observer calls it at once, so a host learns the present state without waiting for
  // a change.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_FALSE(told.back().first);  // its page is not the selected one

  // The fixture's box has two pages, which puts the new one at index 2.
  tabs->SelectItem(2);
  // The rectangle is worked out by the layout, so it must run before the position can be compared
  // with that of the box.
  window_->LayoutIfNeeded();
  EXPECT_TRUE(told.back().first);
  EXPECT_EQ(told.back().second, tabs->GetPos());
  const size_t count = told.size();
  tabs->SelectItem(0);
  // Only the page around the placeholder was hidden, not the placeholder itself, and the observer
  // must still be told.
  ASSERT_GT(told.size(), count);
  EXPECT_FALSE(told.back().first);
  placeholder->SetUrl("http://127.0.0.1/news");
  EXPECT_EQ(placeholder->GetUrl(), "http://127.0.0.1/news");

  // The developer tools' view is asked for through the observer and
  // forgotten once it has gone.
  auto tools = std::make_unique<ui::WebViewPlaceholder>();
  const size_t beforeTools = told.size();
  placeholder->SetDevToolsView(tools.get());
  EXPECT_EQ(told.size(), beforeTools + 1);
  EXPECT_EQ(placeholder->GetDevToolsView(), tools.get());
  tools.reset();
  // The placeholder does not own the tools' view. Its pointer has to become null when that view is
  // destroyed, or it would dangle.
  EXPECT_EQ(placeholder->GetDevToolsView(), nullptr);
}

TEST_F(EventTest, TheHotImageFadesInOnThreadZerosClock) {
  auto* close = window_->FindControlAs<ui::Button>("btn_close");
  ASSERT_NE(close, nullptr);
  close->AttachEvent(ui::EventType::MouseEnter, Recorder("enter"));
  close->AttachEvent(ui::EventType::MouseLeave, Recorder("leave"));
  // The state turns Hot at once, while the alpha that blends in the hot image starts from 0 and
  // follows the clock.
  window_->MouseMove(Center(close));
  EXPECT_EQ(close->GetState(), ui::ControlState::Hot);
  EXPECT_EQ(close->GetHotAlpha(), 0);
  // The test moves the clock itself, so 20 ms in the fade is surely under way but not finished,
  // whatever the machine's speed.
  Advance(20);
  EXPECT_GT(close->GetHotAlpha(), 0);
  EXPECT_LT(close->GetHotAlpha(), 255);
  // Another 400 ms in steps of 20, enough for the fade to end and stay at 255.
  for (int i = 0; i < 20; ++i) Advance(20);
  EXPECT_EQ(close->GetHotAlpha(), 255);
  window_->MouseMove({1, 299});
  EXPECT_EQ(close->GetState(), ui::ControlState::Normal);
  // Leaving fades the image out over the same clock until the alpha is back at 0.
  for (int i = 0; i < 20; ++i) Advance(20);
  EXPECT_EQ(close->GetHotAlpha(), 0);
  EXPECT_EQ(seen_, (std::vector<std::string>{"enter:btn_close", "leave:btn_close"}));
}

TEST_F(EventTest, TheHostHearsCursorAndToolTipOfTheHotControl) {
  // The headless window keeps the last tooltip and cursor it was told, so both can be read back
  // without a screen.
  ui::HeadlessNativeWindow* native = NativeOf(window_);
  ASSERT_NE(native, nullptr);
  window_->MouseMove(Center(window_->FindControl("btn_ok")));
  EXPECT_EQ(native->toolTip, "提示");
  window_->MouseMove(Center(window_->FindControl("edit_speed")));
  // The edit has no tooltip, so moving onto it must clear the button's text, not leave it
  // standing.
  EXPECT_EQ(native->toolTip, "");
  EXPECT_EQ(native->cursor, ui::CursorKind::IBeam);
}

}  // namespace
}  // namespace kittest
