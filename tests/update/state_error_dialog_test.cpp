// The error dialog of the update states: its texts, the head's six-line
// bound, the detail's file names, and the request posted to thread 0.
#include "update/state_error_dialog.h"

#include <gtest/gtest.h>

#include "state_fixture.h"

namespace updtest {
namespace {

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(CutErrorHeadTest, BoundsTheHeadToSixLines) {
  const std::string cjk = "檔";            // one unit, width 20: 20 a line
  const std::string accent = "e\xcc\x81";  // "e" and a combining acute of width 0
  const std::string word = Repeat("w", 30) + " ";
  const struct {
    std::string head;
    std::string expected;
  } cases[] = {
      {"Update failed", "Update failed"},
      {Repeat(cjk, 120), Repeat(cjk, 120)},  // exactly six lines
      {Repeat(cjk, 300), Repeat(cjk, 117) + "..."},
      {Repeat("x", 300), Repeat("x", 237) + "..."},
      // Marks take no room: 40 letters a line, each with its mark.
      {Repeat(accent, 300), Repeat(accent, 238) + "e..."},
      // A word that does not fit moves to the next line whole, so each
      // line holds one word: the cut comes in the seventh.
      {Repeat(word, 10), Repeat(word, 6) + Repeat("w", 6) + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(CutErrorHead(c.head), c.expected) << c.head;
}

TEST(CutErrorHeadTest, NeverSplitsACharacterOutsideTheBasicPlane) {
  // Each emoji is two units of width 10: 20 a line, the cut falls inside
  // the 119th, which is then left out whole.
  const std::string emoji = "\xf0\x9f\x98\x80";
  EXPECT_EQ(CutErrorHead(Repeat(emoji, 200)), Repeat(emoji, 118) + "...");
}

TEST(ErrorDetailLinesTest, KeepsFileNamesAndAtMostTenLines) {
  auto lines = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "./game/QUIL_Data/f" + std::to_string(i) + "(Occupied)\n";
    return text;
  };
  auto names = [](int count, bool more) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += (i ? "\n" : "") + ("f" + std::to_string(i)) + "(Occupied)";
    return more ? text + "\n..." : text;
  };
  EXPECT_EQ(ErrorDetailLines(lines(12)), names(9, true));
  EXPECT_EQ(ErrorDetailLines(lines(10)), names(10, false));
  EXPECT_EQ(ErrorDetailLines("a\\b\\c.txt\n\ndir/\nplain"), "c.txt\nplain");
  EXPECT_EQ(ErrorDetailLines(""), "");
}

class FailedState : public State {
 public:
  FailedState(int32_t code, std::string text, std::string detail, std::string extra) {
    errorCode = code;
    errorText = std::move(text);
    errorDetail = std::move(detail);
    extraText = std::move(extra);
  }
  void Enter(State*) override {}
  void Process() override {}
  void Exit(State*) override {}
};

using ShowStateErrorTest = StateTest;

TEST_F(ShowStateErrorTest, PostsTheDialogWithTheStateTexts) {
  const struct {
    FailedState state;
    std::string information, head, detail;
  } cases[] = {
      {{0, "Request Failed:timeout", "", ""},
       "Request Failed:timeout",
       "Update failed",
       "Request Failed:timeout"},
      {{-2, "Request Failed:404", "https://cdn/version_map.txt", ""},
       "-2\nRequest Failed:404(https://cdn/version_map.txt)",
       "Update failed",
       "-2\nRequest Failed:404(https://cdn/version_map.txt)"},
      // An extra text replaces the head, takes the error text in
      // parentheses, and the detail becomes file names.
      {{-2, "QUIL.exe", "./update/QUIL.exe(Occupied)\n./update/a/b.dll(Occupied)", "In use"},
       "-2\nQUIL.exe(./update/QUIL.exe(Occupied)\n./update/a/b.dll(Occupied))",
       "In use (QUIL.exe)",
       "QUIL.exe(Occupied)\nb.dll(Occupied)"},
      {{0, "", "", "In use"}, "", "In use", ""},
  };
  int answers = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(StateErrorInformation(c.state), c.information);
    context().errorShown = false;
    OnWorker([&] {
      ShowStateError(c.state, "STRING_CANCEL", "STRING_ERROR_RETRY",
                     [&answers](int answer) { answers += answer; });
      return 0;
    });
    EXPECT_TRUE(context().errorShown.load());
    PumpUi();
    const std::vector<MsgBoxRequest> boxes = window_.Boxes();
    ASSERT_FALSE(boxes.empty());
    const MsgBoxRequest& box = boxes.back();
    EXPECT_EQ(box.title.key, "STRING_ERROR_NOTICE");
    EXPECT_EQ(box.content.literal, c.head);
    EXPECT_EQ(box.detail.literal, c.detail);
    EXPECT_EQ(box.noButton.key, "STRING_CANCEL");
    EXPECT_EQ(box.yesButton.key, "STRING_ERROR_RETRY");
    EXPECT_FALSE(box.swapButtons);
    box.callback(1);
  }
  EXPECT_EQ(answers, 4);
}

}  // namespace
}  // namespace updtest
