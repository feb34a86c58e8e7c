// The main window's small views, built from the shipped skins through the
// built-in package on the headless host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/skin/builtin_package.h"
#include "core/skin/resource_store.h"
#include "ui/forms/views/news_tabs.h"
#include "ui/forms/views/scroll_page.h"
#include "ui/kit/button.h"
#include "ui/kit/global_tables.h"

namespace {

// Runs each test against the built-in package with the global skin tables loaded. Links the views
// open are recorded in opened_, so a test can compare what was opened and in what order.
class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but gtest still calls TearDown, which clears the
    // tables before it closes the package.
    ASSERT_TRUE(OpenZip(BuiltinPackage()));
    SetResourcePath("resources/themes/default/");
    ASSERT_TRUE(ui::LoadGlobalXml());
  }
  void TearDown() override {
    ui::ClearGlobalTables();
    CloseResZip();
  }

  // The callback captures the fixture, so a view holding it must not outlive the test; the views
  // here are locals of the test bodies.
  ui::OpenLinkKey Opener() {
    return [this](const std::string& key) { opened_.push_back(key); };
  }

  std::vector<std::string> opened_;
};

TEST_F(ViewsTest, AScrollPageShowsItsPictureAndOpensItsLinkWhenPressed) {
  ui::ScrollPage page(Opener());
  ASSERT_TRUE(page.Build(nullptr));
  page.Init("/main/bg.png", "poster_link");
  ASSERT_NE(page.image(), nullptr);
  EXPECT_EQ(page.image()->GetBkImage().file, "/main/bg.png");
  // One press goes to the picture and one to the page, yet a single entry is expected: if both
  // presses opened the link, the comparison would fail.
  page.image()->FireEvent(ui::EventType::ButtonDown);
  page.FireEvent(ui::EventType::ButtonDown);
  EXPECT_EQ(opened_, (std::vector<std::string>{"poster_link"}));

  // A page whose skin has no picture keeps its key and does nothing.
  ui::ScrollPage bare(Opener());
  // Build is not called on this page, so Init finds no picture control to fill.
  bare.Init("/main/bg.png", "other");
  EXPECT_EQ(bare.image(), nullptr);
  EXPECT_EQ(bare.linkKey(), "other");
  bare.FireEvent(ui::EventType::ButtonDown);
  // The one entry is still "poster_link" from the first page.
  EXPECT_EQ(opened_.size(), 1u);

  ui::ScrollDot dot;
  ASSERT_TRUE(dot.Build(nullptr));
  EXPECT_NE(dot.FindSubControlAs<ui::Button>("btn_dot"), nullptr);
}

// Six entries leave the newest four; the text opens the entry's link, the
// date does nothing.
TEST_F(ViewsTest, ANewsPageKeepsTheNewestFourEntries) {
  ui::TabPage page(Opener());
  ASSERT_TRUE(page.Build(nullptr));
  for (int k = 1; k <= 6; ++k) {
    const std::string n = std::to_string(k);
    // The entries are added oldest first, so the fifth and sixth have to push out the first and
    // second.
    ASSERT_TRUE(page.AddNewsItem("news " + n, "01/0" + n, "tip " + n, "link" + n));
  }
  ASSERT_EQ(page.GetCount(), ui::TabPage::kMaxNewsItems);
  for (int k = 0; k < page.GetCount(); ++k) {
    auto* item = dynamic_cast<ui::NewsItem*>(page.GetItemAt(k));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->content(), nullptr);
    ASSERT_NE(item->date(), nullptr);
    // Item 0 must be "news 3" and item 3 "news 6": the four that remain keep the order in which
    // they were added.
    EXPECT_EQ(item->content()->GetText(), "news " + std::to_string(k + 3));
    EXPECT_EQ(item->content()->GetToolTipText(), "tip " + std::to_string(k + 3));
    EXPECT_EQ(item->date()->GetText(), "01/0" + std::to_string(k + 3));
  }
  auto* first = dynamic_cast<ui::NewsItem*>(page.GetItemAt(0));
  // The date is pressed before the text, while opened_ is still empty, so a link opened by the
  // date would show.
  first->date()->FireEvent(ui::EventType::ButtonDown);
  EXPECT_TRUE(opened_.empty());
  first->content()->FireEvent(ui::EventType::ButtonDown);
  EXPECT_EQ(opened_, (std::vector<std::string>{"link3"}));
}

TEST_F(ViewsTest, ATabLabelIsHotUnderTheMouseAndStaysSoWhileSelected) {
  ui::TabLabel label;
  ASSERT_TRUE(label.Build(nullptr));
  label.Init();
  ASSERT_NE(label.name(), nullptr);
  ASSERT_NE(label.line(), nullptr);

  label.FireEvent(ui::EventType::MouseEnter);
  EXPECT_EQ(label.name()->GetState(), ui::ControlState::Hot);
  label.FireEvent(ui::EventType::MouseLeave);
  EXPECT_EQ(label.name()->GetState(), ui::ControlState::Normal);

  // The same leave event gave Normal above; with the label selected it must leave the name Hot.
  label.Selected(true, true);
  label.FireEvent(ui::EventType::MouseEnter);
  label.FireEvent(ui::EventType::MouseLeave);
  EXPECT_EQ(label.name()->GetState(), ui::ControlState::Hot);
}

}  // namespace
