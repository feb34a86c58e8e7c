// The options box: its options with the preselected one, and what each way
// of leaving answers (the selection, or nothing for Escape).
#include "ui/forms/boxes/options_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms_test_env.h"
#include "ui/kit/box.h"
#include "ui/kit/option.h"

namespace formstest {
namespace {

// The request's callback appends to answers_, so a test shows a box, leaves it, moves the clock on
// with Advance and then compares the whole list.
class OptionsBoxTest : public FormsTest {
 protected:
  // Each call opens a fresh owner and a box over it, and checks that the owner is disabled while
  // the box is up. The callback captures this, so the answers land in the fixture.
  ui::OptionsBox* Show(int selected = 0) {
    OwnerWindow* owner = OpenOwner();
    OptionsBoxRequest request{"STRING_SHUT_OPTION_NOTICE",
                              "close_choice",
                              {"STRING_SHUT_OPTION_TRAYICON", "STRING_SHUT_OPTION_EXIT"},
                              selected,
                              "STRING_CONFIRM",
                              [this](int answer) { answers_.push_back(answer); }};
    EXPECT_TRUE(uiHost_.ShowOptionsBox(owner->GetHandle(), std::move(request)));
    auto* box = Newest<ui::OptionsBox>();
    EXPECT_NE(box, nullptr);
    EXPECT_FALSE(owner->IsEnabled());
    return box;
  }

  // The vector keeps the list's order, so an index here is the number the box answers with. A
  // missing list gives an empty vector; an item of another type stays as a null entry and still
  // counts in the size.
  std::vector<ui::Option*> Options(ui::OptionsBox* box) {
    std::vector<ui::Option*> options;
    auto* list = box->FindControlAs<ui::Box>("option_vlist");
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
      options.push_back(dynamic_cast<ui::Option*>(list->GetItemAt(i)));
    }
    return options;
  }

  // A list, not a single value, so that no answer ({}), one answer ({0}) and a repeated one ({0,
  // 0}) can be told apart.
  std::vector<int> answers_;
};

TEST_F(OptionsBoxTest, ListsTheOptionsInOrderWithThePreselectedOneAndTheFocusOnConfirm) {
  ui::OptionsBox* box = Show(1);
  const std::vector<ui::Option*> options = Options(box);
  ASSERT_EQ(options.size(), 2u);
  const LanguageStrings& strings = LanguageStrings::GetInstance();
  EXPECT_EQ(options[0]->GetText(), strings.GetString("STRING_SHUT_OPTION_TRAYICON"));
  EXPECT_EQ(options[1]->GetText(), strings.GetString("STRING_SHUT_OPTION_EXIT"));
  EXPECT_FALSE(options[0]->IsSelected());
  EXPECT_TRUE(options[1]->IsSelected());
  EXPECT_EQ(options[0]->GetGroup(), "close_choice");
  EXPECT_EQ(box->FindControl("content")->GetText(), strings.GetString("STRING_SHUT_OPTION_NOTICE"));
  EXPECT_EQ(box->FindControl("btn_ok")->GetText(), strings.GetString("STRING_CONFIRM"));
  EXPECT_EQ(box->GetFocus(), box->FindControl("btn_ok"));
}

TEST_F(OptionsBoxTest, ConfirmAnswersTheSelectionOnceAfterTheClose) {
  const struct {
    const char* way;
    int preselected;
    int choose;  // -1: leave the preselection
    std::vector<int> answers;
  } cases[] = {
      {"btn_ok", 0, -1, {0}},       // confirming at once answers the preselection
      {"btn_ok", 0, 1, {1}},        // the second option
      {"btn_ok", 1, 0, {0}},        // back to the first
      {"frame close", 1, -1, {1}},  // the frame's close confirms what is selected
      {"frame close", 0, 1, {1}},  {"escape", 0, 1, {}},  // Escape leaves without an answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.way) + " " + std::to_string(c.choose));
    // The rows share one fixture, so an answer left from the row before would spoil the
    // comparison.
    answers_.clear();
    ui::OptionsBox* box = Show(c.preselected);
    // Read while the box exists: it is gone after the Advance below, but the owner is still needed
    // for its checks and the delete.
    ui::Window* owner = box->GetOwner();
    if (c.choose >= 0) {
      ui::Option* option = Options(box)[static_cast<size_t>(c.choose)];
      const ui::Rect pos = option->GetPos();
      // Just inside the left edge at half height: an option with left 20, top 40 and bottom 60 is
      // pressed at (25, 50).
      const ui::Point at{pos.left + 5, (pos.top + pos.bottom) / 2};
      box->ButtonDown(at, ui::MouseButton::Left);
      box->ButtonUp(at, ui::MouseButton::Left);
      EXPECT_TRUE(option->IsSelected());
    }
    LeaveTwice(box, c.way);
    EXPECT_TRUE(box->IsClosing());
    EXPECT_TRUE(owner->IsEnabled());
    // Leaving enables the owner at once, but the answer must wait until time moves on.
    EXPECT_TRUE(answers_.empty());
    Advance(300);
    EXPECT_EQ(answers_, c.answers);
    EXPECT_EQ(ui::FindKitWindowByClass("OptionsBox"), nullptr);
    delete owner;
  }
}

TEST_F(OptionsBoxTest, WithoutItsOwnerNothingIsShown) {
  bool called = false;
  OptionsBoxRequest request{
      "STRING_SHUT_OPTION_NOTICE",      "g", {"STRING_SHUT_OPTION_EXIT"}, 0, "STRING_CONFIRM",
      [&called](int) { called = true; }};
  EXPECT_FALSE(uiHost_.ShowOptionsBox(12345, std::move(request)));
  // Answers arrive late, so a wrongly kept callback would only show after this wait.
  Advance(300);
  EXPECT_TRUE(ui::KitWindowList().empty());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace formstest
