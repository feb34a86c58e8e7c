// Box layout: fixed, auto and stretch lengths, margins, padding, child
// margins and alignment, and text heights for a width.
#include <gtest/gtest.h>

#include <vector>

#include "kit_test_env.h"
#include "ui/kit/box.h"
#include "ui/kit/label.h"

namespace kittest {
namespace {

// Checks where boxes put their children, first with plain controls of given lengths, then with
// labels that measure their text. The table test builds a fresh box for each row, fills it and
// lets SetPos run the layout before comparing positions. It does without the kit fixture, so its
// numbers hold at a DPI scale of 100; the label tests need the fixture's font. A default spec
// stretches both ways with no margin and no height cap.
struct ChildSpec {
  int width = ui::kLengthStretch;
  int height = ui::kLengthStretch;
  ui::Rect margin;
  ui::HorAlign hor = ui::HorAlign::Left;
  ui::VerAlign ver = ui::VerAlign::Top;
  int maxHeight = 0;
};

ChildSpec Child(int width, int height, ui::Rect margin = {}, ui::HorAlign hor = ui::HorAlign::Left,
                ui::VerAlign ver = ui::VerAlign::Top, int maxHeight = 0) {
  return ChildSpec{width, height, margin, hor, ver, maxHeight};
}

// The expected rectangles run parallel to the children and are indexed by child number, so a row
// needs one for each child, in the same order.
struct LayoutCase {
  const char* name;
  ui::LayoutKind kind;
  ui::Rect padding;
  int childMargin;
  ui::HorAlign childHor;
  std::vector<ChildSpec> children;
  ui::Rect pos;
  std::vector<ui::Rect> expected;
};

TEST(LayoutTest, BoxesPlaceTheirChildren) {
  using ui::HorAlign;
  using ui::LayoutKind;
  using ui::VerAlign;
  constexpr int S = ui::kLengthStretch;
  // Padding and child margins come off before stretches share the rest: in the second row 100 - 10
  // - 4 leaves 86, so 43 each, at 5 to 48 and 52 to 95. In the third row 101 splits into 50 and
  // 51. The capped stretch has 80 to take but stops at 30, ending at 50. The centred pair starts
  // at (100 - 40) / 2 = 30, and a child margin of -4 puts the second child at 10 + 20 - 4 = 26.
  const LayoutCase cases[] = {
      {"column: fixed, stretch, fixed",
       LayoutKind::Vertical,
       {},
       0,
       HorAlign::Left,
       {Child(S, 20), Child(S, S), Child(S, 30)},
       {0, 0, 100, 100},
       {{0, 0, 100, 20}, {0, 20, 100, 70}, {0, 70, 100, 100}}},
      {"column: padding and child margin shared by two stretches",
       LayoutKind::Vertical,
       {5, 5, 5, 5},
       4,
       HorAlign::Left,
       {Child(S, S), Child(S, S)},
       {0, 0, 100, 100},
       {{5, 5, 95, 48}, {5, 52, 95, 95}}},
      {"column: an odd remainder goes to the last stretch",
       LayoutKind::Vertical,
       {},
       0,
       HorAlign::Left,
       {Child(S, S), Child(S, S)},
       {0, 0, 10, 101},
       {{0, 0, 10, 50}, {0, 50, 10, 101}}},
      {"column: cross alignment and a capped stretch",
       LayoutKind::Vertical,
       {},
       0,
       HorAlign::Left,
       {Child(40, 10, {}, HorAlign::Center), Child(40, 10, {}, HorAlign::Right),
        Child(S, S, {}, HorAlign::Left, VerAlign::Top, 30)},
       {0, 0, 100, 100},
       {{30, 0, 70, 10}, {60, 10, 100, 20}, {0, 20, 100, 50}}},
      {"row: margins on both axes",
       LayoutKind::Horizontal,
       {},
       0,
       HorAlign::Left,
       {Child(20, S, {2, 3, 4, 0}), Child(S, S)},
       {0, 0, 100, 100},
       {{2, 3, 22, 100}, {26, 0, 100, 100}}},
      {"row: fixed children centred as a group",
       LayoutKind::Horizontal,
       {},
       0,
       HorAlign::Center,
       {Child(20, 10), Child(20, 10, {}, HorAlign::Left, VerAlign::Bottom)},
       {0, 0, 100, 50},
       {{30, 0, 50, 10}, {50, 40, 70, 50}}},
      {"row: a negative child margin overlaps",
       LayoutKind::Horizontal,
       {},
       -4,
       HorAlign::Left,
       {Child(20, 10), Child(20, 10)},
       {10, 10, 110, 60},
       {{10, 10, 30, 20}, {26, 10, 46, 20}}},
      {"overlay: each child by its own alignment",
       LayoutKind::Overlay,
       {0, 0, 10, 10},
       0,
       HorAlign::Left,
       {Child(20, 10, {}, HorAlign::Right, VerAlign::Bottom), Child(S, S)},
       {0, 0, 100, 100},
       {{70, 80, 90, 90}, {0, 0, 90, 90}}},
  };
  for (const LayoutCase& c : cases) {
    ui::Box box(c.kind);
    box.SetPadding(c.padding);
    box.SetChildMargin(c.childMargin);
    box.SetChildHorAlign(c.childHor);
    // Add takes ownership of the children, so these plain pointers are good for as long as the box
    // of this pass lives.
    std::vector<ui::Control*> children;
    for (const ChildSpec& spec : c.children) {
      auto child = std::make_unique<ui::Control>();
      child->SetFixedWidth(spec.width);
      child->SetFixedHeight(spec.height);
      child->SetMargin(spec.margin);
      child->SetHorAlign(spec.hor);
      child->SetVerAlign(spec.ver);
      child->SetMaxHeight(spec.maxHeight);
      children.push_back(child.get());
      box.Add(std::move(child));
    }
    // The layout happens in this call, so it has to follow the last Add.
    box.SetPos(c.pos);
    for (size_t i = 0; i < children.size(); ++i) {
      const ui::Rect got = children[i]->GetPos();
      const ui::Rect& want = c.expected[i];
      EXPECT_EQ(got, want) << c.name << ", child " << i << ": got " << got.left << "," << got.top
                           << "," << got.right << "," << got.bottom;
    }
  }
}

// The default font is 14 px: 7 px a character, 17 px a line.
using TextLayoutTest = KitTest;

TEST_F(TextLayoutTest, AutoLabelsMeasureTheirTextForTheWidthTheyGet) {
  ui::VBox column;
  auto add = [&column](const std::string& text, int width, bool multi) {
    auto label = std::make_unique<ui::Label>();
    label->SetText(text);
    label->SetFixedWidth(width);
    label->SetFixedHeight(ui::kLengthAuto);
    label->SetMultiLine(multi);
    // Taken before the move, which leaves the unique_ptr empty; the column owns the label from
    // then on.
    ui::Label* raw = label.get();
    column.Add(std::move(label));
    return raw;
  };
  ui::Label* single = add("abcd", ui::kLengthAuto, false);
  ui::Label* wrapped = add("aaaaaaaaaaaa", 35, true);        // 5 a line: 3 lines
  // Two words with their blank take 7 characters where 5 fit, so each word gets a line: 3 * 17 =
  // 51.
  ui::Label* atBlanks = add("aaa bbb ccc", 35, true);        // breaks at the blanks
  ui::Label* padded = add("ab\ncd", ui::kLengthAuto, true);  // the line feed counts
  // Set after Add yet still counted, as the label is measured when SetPos lays out the column.
  padded->SetTextPadding({3, 1, 3, 1});
  column.SetPos({0, 0, 200, 400});

  EXPECT_EQ(single->GetPos(), (ui::Rect{0, 0, 28, 17}));
  EXPECT_EQ(wrapped->GetPos().Height(), 51);
  EXPECT_EQ(atBlanks->GetPos().Height(), 51);
  // Two characters of 7 px plus 3 px on either side; the height is two lines of 17 px plus 1 px
  // above and below.
  EXPECT_EQ(padded->GetPos().Width(), 14 + 6);
  EXPECT_EQ(padded->GetPos().Height(), 34 + 2);
}

TEST_F(TextLayoutTest, ASelfSizingBoxAddsUpItsChildren) {
  ui::Box outer(ui::LayoutKind::Overlay);
  auto inner = std::make_unique<ui::VBox>();
  inner->SetFixedWidth(ui::kLengthAuto);
  // With auto on both axes the inner box gets the size of its content; left to stretch, it would
  // fill the 300 by 300 of the outer one.
  inner->SetFixedHeight(ui::kLengthAuto);
  inner->SetPadding({10, 5, 10, 5});
  inner->SetChildMargin(-4);
  for (const char* text : {"abc", "abcdef"}) {
    auto label = std::make_unique<ui::Label>();
    label->SetText(text);
    label->SetFixedWidth(ui::kLengthAuto);
    label->SetFixedHeight(ui::kLengthAuto);
    inner->Add(std::move(label));
  }
  // A hidden control adds nothing, not even a child margin.
  auto hidden = std::make_unique<ui::Label>();
  // Were it counted, the expected height of 40 would grow by 40 - 4 to 76.
  hidden->SetFixedHeight(40);
  hidden->SetVisible(false);
  inner->Add(std::move(hidden));
  ui::VBox* raw = inner.get();
  outer.Add(std::move(inner));
  outer.SetPos({0, 0, 300, 300});
  // 42 wide + padding; two 17 px lines - 4 + padding.
  EXPECT_EQ(raw->GetPos(), (ui::Rect{0, 0, 62, 40}));
}

}  // namespace
}  // namespace kittest
