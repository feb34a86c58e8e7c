// The message box as the context asks for it: its texts, its buttons and
// their looks, every way of leaving it and the one answer each gives, the
// open-box count, and the card growing with its text.
#include "ui/forms/boxes/msg_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/context/window_messages.h"
#include "forms_test_env.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"

namespace formstest {
namespace {

// Each test takes the full request from Request, changes what it is about, shows it and reads the
// answers the callback collected in answers_.
class MsgBoxTest : public FormsTest {
 protected:
  // The title and buttons are given as language keys, the content and detail as literals, so one
  // box covers both kinds of text.
  MsgBoxRequest Request(ui::Window* owner) {
    MsgBoxRequest request;
    request.parent = owner->GetHandle();
    request.title.key = "STRING_ERROR_NOTICE";
    request.content.literal = "The game check failed.";
    request.detail.literal = "HTTP 503";
    request.noButton.key = "STRING_CANCEL";
    request.yesButton.key = "STRING_ERROR_RETRY";
    // Answers are appended, not overwritten, so a box that answered twice would leave two entries.
    request.callback = [this](int answer) { answers_.push_back(answer); };
    return request;
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result is
  // the newest box, which after a refusal could be null or an earlier one, so the refusal test
  // calls ShowMsgBox itself.
  ui::MsgBox* Show(MsgBoxRequest request) {
    EXPECT_TRUE(uiHost_.ShowMsgBox(std::move(request)));
    return Newest<ui::MsgBox>();
  }

  // "<missing>" keeps an absent control apart from one whose text is empty.
  std::string TextOf(ui::Window* window, const std::string& name) {
    ui::Control* control = window->FindControl(name);
    return control != nullptr ? control->GetText() : "<missing>";
  }

  std::vector<int> answers_;
};

TEST_F(MsgBoxTest, ShowsKeyAndLiteralTextsOverItsDisabledOwnerWithTheFocusOnYes) {
  OwnerWindow* owner = OpenOwner();
  ui::MsgBox* box = Show(Request(owner));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetOwner(), owner);
  EXPECT_TRUE(box->IsVisible());
  EXPECT_FALSE(owner->IsEnabled());
  EXPECT_EQ(TextOf(box, "title"), LanguageStrings::GetInstance().GetString("STRING_ERROR_NOTICE"));
  // Without this, the comparison above would also pass if the language text and the title were
  // both empty.
  EXPECT_FALSE(TextOf(box, "title").empty());
  EXPECT_EQ(TextOf(box, "content"), "The game check failed.");
  EXPECT_EQ(TextOf(box, "detail"), "HTTP 503");
  EXPECT_EQ(TextOf(box, "btn_yes"), LanguageStrings::GetInstance().GetString("STRING_ERROR_RETRY"));
  EXPECT_TRUE(box->FindControl("btn_yes")->IsVisible());
  EXPECT_TRUE(box->FindControl("btn_no")->IsVisible());
  EXPECT_EQ(box->GetFocus(), box->FindControl("btn_yes"));
  // The veil covers the owner.
  EXPECT_EQ(box->GetClientSize(), owner->GetClientSize());
}

// Each way out is followed in two stages: straight after leaving, the box is closing and the owner
// is enabled again, but the answer comes only once time has advanced. Comparing with a one-element
// vector catches a second answer.
TEST_F(MsgBoxTest, EveryWayOutAnswersOnceAfterTheCloseOnThreadZero) {
  const struct {
    const char* way;
    int answer;
  } cases[] = {{"btn_yes", 1}, {"btn_no", 0}, {"escape", 0}, {"frame close", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    // The rows share one fixture, so the answer of the row before has to go.
    answers_.clear();
    OwnerWindow* owner = OpenOwner();
    ui::MsgBox* box = Show(Request(owner));
    LeaveTwice(box, c.way);
    EXPECT_TRUE(box->IsClosing());
    EXPECT_TRUE(owner->IsEnabled());
    EXPECT_TRUE(answers_.empty());  // never inside the click or key
    Advance(300);
    EXPECT_EQ(answers_, std::vector<int>{c.answer});
    EXPECT_EQ(ui::FindKitWindowByClass("MsgBox"), nullptr);
    // Every row opens its own owner, so this one is removed before the next.
    delete owner;
  }
}

TEST_F(MsgBoxTest, WithOnlyAYesTextOneButtonShowsWithTheFocusAndEscapeStillAnswersNo) {
  OwnerWindow* owner = OpenOwner();
  MsgBoxRequest request = Request(owner);
  // An empty text takes the button away but not the answer: Escape still gives 0, the same as
  // btn_no would.
  request.noButton = {};
  ui::MsgBox* box = Show(std::move(request));
  EXPECT_TRUE(box->FindControl("btn_yes")->IsVisible());
  EXPECT_FALSE(box->FindControl("btn_no")->IsVisible());
  EXPECT_EQ(box->GetFocus(), box->FindControl("btn_yes"));
  box->KeyDown(ui::KitKey::Escape, 0);
  Advance(300);
  EXPECT_EQ(answers_, std::vector<int>{0});
}

TEST_F(MsgBoxTest, ATextIdWithoutALanguageTextHidesItsButton) {
  OwnerWindow* owner = OpenOwner();
  MsgBoxRequest request = Request(owner);
  // Two ways to lose a button are covered: a key the language file does not know, and a text with
  // neither key nor literal.
  request.noButton.key = "STRING_NO_SUCH_KEY";
  request.yesButton = {"", ""};
  ui::MsgBox* box = Show(std::move(request));
  EXPECT_FALSE(box->FindControl("btn_yes")->IsVisible());
  EXPECT_FALSE(box->FindControl("btn_no")->IsVisible());
  box->CloseRequest();  // still leaves, answering no
  Advance(300);
  EXPECT_EQ(answers_, std::vector<int>{0});
}

TEST_F(MsgBoxTest, SwappedButtonsTradeImagesAndTextColoursInAllFourStates) {
  OwnerWindow* owner = OpenOwner();
  // The plain box stays open as the reference that the swapped one is compared with, state by
  // state.
  ui::MsgBox* plain = Show(Request(owner));
  auto* plainYes = plain->FindControlAs<ui::Button>("btn_yes");
  auto* plainNo = plain->FindControlAs<ui::Button>("btn_no");
  MsgBoxRequest request = Request(owner);
  request.swapButtons = true;
  ui::MsgBox* swapped = Show(std::move(request));
  auto* yes = swapped->FindControlAs<ui::Button>("btn_yes");
  auto* no = swapped->FindControlAs<ui::Button>("btn_no");
  for (ui::ControlState state : {ui::ControlState::Normal, ui::ControlState::Hot,
                                 ui::ControlState::Pushed, ui::ControlState::Disabled}) {
    SCOPED_TRACE(static_cast<int>(state));
    // If the two plain looks were equal, the comparisons below would pass without any swap.
    EXPECT_NE(plainYes->GetStateImage(state).text, plainNo->GetStateImage(state).text);
    EXPECT_EQ(yes->GetStateImage(state).text, plainNo->GetStateImage(state).text);
    EXPECT_EQ(no->GetStateImage(state).text, plainYes->GetStateImage(state).text);
    EXPECT_EQ(yes->GetStateTextColor(state), plainNo->GetStateTextColor(state));
    EXPECT_EQ(no->GetStateTextColor(state), plainYes->GetStateTextColor(state));
  }
  // Fixes which look belongs to which button: unswapped, yes has the blue image.
  EXPECT_NE(plainYes->GetStateImage(ui::ControlState::Normal).text.find("blue"), std::string::npos);
}

TEST_F(MsgBoxTest, OnlyABoxCountedAsOpenTakesItselfOutOfTheCount) {
  OwnerWindow* owner = OpenOwner();
  LauncherContext& context = LauncherContext::Instance();
  context.msgBoxOpen.Open();  // as ShowMsgBoxAsync counts before posting
  MsgBoxRequest counted = Request(owner);
  // Marks the box as the one that was counted, so its closing takes one off msgBoxOpen. The plain
  // box leaves this unset and must not touch the count.
  counted.setsMsgBoxOpen = true;
  ui::MsgBox* countedBox = Show(std::move(counted));
  ui::MsgBox* plainBox = Show(Request(owner));  // PostMsgBox's kind
  // Each box disables the owner separately, so the owner becomes usable only after both have gone.
  EXPECT_EQ(owner->GetDisablerCount(), 2);

  // Drops the messages from opening the boxes, so the count below covers only the close.
  ownerLog_.clear();
  plainBox->KeyDown(ui::KitKey::Escape, 0);
  Advance(300);
  // The one count belongs to the box still open; the plain box's close has not used it up.
  EXPECT_TRUE(context.msgBoxOpen.load());
  EXPECT_FALSE(owner->IsEnabled());  // the other box still holds it
  // Each box going away refreshes the main window's state.
  EXPECT_EQ(std::count(ownerLog_.begin(), ownerLog_.end(), LM_STATE_CHANGED), 1);

  Click(countedBox, "btn_yes");
  Advance(300);
  EXPECT_FALSE(context.msgBoxOpen.load());
  EXPECT_TRUE(owner->IsEnabled());
  // In order of closing: 0 from the plain box's Escape, then 1 from the counted box's yes.
  EXPECT_EQ(answers_, (std::vector<int>{0, 1}));
}

TEST_F(MsgBoxTest, WithoutItsOwnerNothingIsShownAndTheCallbackIsNotKept) {
  OwnerWindow* owner = OpenOwner();
  MsgBoxRequest request = Request(owner);
  // A handle that belongs to no window in this test, so the owner lookup fails.
  request.parent = owner->GetHandle() + 1000;
  EXPECT_FALSE(uiHost_.ShowMsgBox(std::move(request)));
  // Only the owner is in the list; the refused request left no half-built box behind.
  EXPECT_EQ(ui::KitWindowList().size(), 1u);
  Advance(300);
  EXPECT_TRUE(answers_.empty());  // the context answers a refused box
}

TEST_F(MsgBoxTest, ThroughTheContextABoxThatCannotBeShownAnswersZero) {
  LauncherContext& context = LauncherContext::Instance();
  context.ShowMsgBoxAsync(
      kNoWindow, "STRING_ERROR_NOTICE", "STRING_ERROR_CHECK_GAME_FAILED", "", "STRING_CONFIRM",
      [this](int answer) { answers_.push_back(answer); }, false);
  Advance(0);  // no main window
  EXPECT_EQ(answers_, std::vector<int>{0});
  // The box was counted before it was posted, and with no box to close, the count has to be taken
  // back on this path too.
  EXPECT_FALSE(context.msgBoxOpen.load());
}

TEST_F(MsgBoxTest, WithoutADisplayEachBoxIsAlsoSaidOnTheTerminalWithoutControlCharacters) {
  OwnerWindow* owner = OpenOwner();
  const std::string title = LanguageStrings::GetInstance().GetString("STRING_ERROR_NOTICE");
  testing::internal::CaptureStderr();
  Show(Request(owner));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "on screen the box says it";

  uiHost_.SayBoxesOnTerminal(true);
  MsgBoxRequest request = Request(owner);
  // The escape character and the carriage return each come out as a space, while the printable
  // "[2J" between them stays, giving "HTTP 503 [2J ".
  request.detail.literal = "HTTP 503\x1b[2J\r";
  testing::internal::CaptureStderr();
  Show(std::move(request));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "launcher: " + title + ": The game check failed. (HTTP 503 [2J )\n");
  uiHost_.SayBoxesOnTerminal(false);
}

// The card's height follows its text between two limits: the skin's 320 at the bottom, and at the
// top the owner's height but at most 640.
TEST_F(MsgBoxTest, TheCardGrowsWithItsTextUpToTwiceItsHeightOrTheOwnersHeight) {
  const std::string shortText = "Short.";
  std::string longText;
  // Sixty repeats make the text far taller than any card allowed here, so the limit decides the
  // height and not the text.
  for (int i = 0; i < 60; ++i) longText += "A long line of words that wraps. ";
  const struct {
    int ownerHeight;
    const std::string* text;
    int cardHeight;
  } cases[] = {
      {750, &shortText, 320},  // a short text leaves the skin's height
      {750, &longText, 640},   // at most twice the skin's height
      {500, &longText, 500},   // or the owner's client height, when smaller
      {200, &longText, 320},   // but never below the skin's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ownerHeight);
    OwnerWindow* owner = OpenOwner({1340, c.ownerHeight});
    MsgBoxRequest request = Request(owner);
    request.content.literal = *c.text;
    ui::MsgBox* box = Show(std::move(request));
    ui::Control* card = box->FindControl("card");
    ASSERT_NE(card, nullptr);
    // For the long text this is the owner's height held between 320 and 640: 750 gives 640, 500
    // stays 500 and 200 gives 320.
    EXPECT_EQ(card->GetFixedHeight(), c.cardHeight);
    if (c.ownerHeight == 750) {
      EXPECT_EQ(card->GetPos().Height(), c.cardHeight);
    }
    // These boxes are never closed by an answer, so the test deletes them, each before the owner
    // it was opened over.
    delete box;
    delete owner;
  }
}

// A detail past the card's most, as a server's whole reply can be: it is
// cut, and the buttons stay on the card where the pointer reaches them.
TEST_F(MsgBoxTest, ADetailTallerThanTheCardIsCutSoTheButtonsStayOnIt) {
  // Sixty lines with tabs, quotes and line breaks, in the shape of a raw server reply.
  std::string reply;
  for (int i = 0; i < 60; ++i)
    reply += "\t\"QUIL_Data/level" + std::to_string(i) + ".pak\" : {},\n";
  // One owner that lets the card reach its most, and one that leaves it at the skin's height,
  // where room for the detail is tightest.
  for (const int ownerHeight : {750, 320}) {
    SCOPED_TRACE(ownerHeight);
    OwnerWindow* owner = OpenOwner({1340, ownerHeight});
    MsgBoxRequest request = Request(owner);
    request.detail.literal = "PreDlc parse remote Failed(" + reply + ")";
    ui::MsgBox* box = Show(std::move(request));
    ui::Control* card = box->FindControl("card");
    ui::Control* detail = box->FindControl("detail");
    ASSERT_TRUE(card != nullptr && detail != nullptr);
    // 750 gives 640 and 320 gives 320.
    EXPECT_EQ(card->GetPos().Height(), std::min(640, std::max(320, ownerHeight)));
    // The first 27 characters are exactly the lead-in up to the bracket, so the start of the
    // message survives the cut.
    EXPECT_EQ(detail->GetText().substr(0, 27), "PreDlc parse remote Failed(");
    // Its start, which tells the failure, is the part in view.
    EXPECT_EQ(static_cast<ui::Label*>(detail)->GetTextStyle() & ui::kTextVCenter, 0u);
    for (const char* name : {"btn_yes", "btn_no"}) {
      const ui::Rect at = box->FindControl(name)->GetPos();
      // A button squeezed to no height could still pass the two position checks below.
      EXPECT_GT(at.Height(), 0) << name;
      EXPECT_LE(at.bottom, card->GetPos().bottom) << name;
      // The detail must end above the buttons; being on the card is not enough if the text runs
      // over them.
      EXPECT_GE(at.top, detail->GetPos().bottom) << name;
    }
    delete box;
    delete owner;
  }
}

}  // namespace
}  // namespace formstest
