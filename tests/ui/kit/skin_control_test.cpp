// The fixture skin built into a window: lookups by name, texts by id and
// literal, classes, the channel attribute and language-adapted images.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "kit_test_env.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/option.h"

namespace kittest {
namespace {

using SkinControlTest = KitTest;

TEST_F(SkinControlTest, WindowLookupIsExactAndViewLookupIgnoresCase) {
  TestWindow* window = OpenMain();
  EXPECT_NE(window->FindControl("btn_ok"), nullptr);
  EXPECT_EQ(window->FindControl("BTN_OK"), nullptr);
  EXPECT_EQ(window->FindControl("item_label"), nullptr);
  // Inside a subtree the case does not matter.
  ui::Control* label = window->GetRoot()->FindSubControl("item_label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetName(), "Item_Label");
  // A kind other than the one asked for is as good as missing.
  EXPECT_EQ(window->FindControlAs<ui::Button>("text_title"), nullptr);
  EXPECT_NE(window->FindControlAs<ui::Label>("text_title"), nullptr);
}

TEST_F(SkinControlTest, SkinPiecesComeFromIncludesTheFormAndViewFiles) {
  TestWindow* window = OpenMain();
  EXPECT_NE(window->FindControl("part_label"), nullptr);  // through Include
  ASSERT_NE(window->FindControl("custom"), nullptr);      // the form's CreateControl
  EXPECT_EQ(window->FindControl("custom")->GetText(), "made by the form");
  // An element nobody knows is left out with everything inside it.
  EXPECT_EQ(window->FindControl("skipped"), nullptr);
  EXPECT_EQ(window->FindControl("inside_skipped"), nullptr);

  // A view fills itself from its own file and joins the window's names.
  auto view = std::make_unique<ui::VBox>();
  ASSERT_TRUE(ui::FillBoxFromSkin(*view, "main/view.xml", window));
  EXPECT_EQ(view->GetPadding(), (ui::Rect{2, 3, 4, 5}));
  ui::VBox* raw = view.get();
  window->GetRoot()->Add(std::move(view));
  EXPECT_NE(raw->FindSubControl("view_button"), nullptr);
  EXPECT_NE(window->FindControl("View_Button"), nullptr);
  // Removed, it leaves the name table.
  window->GetRoot()->Remove(raw);
  EXPECT_EQ(window->FindControl("View_Button"), nullptr);
  EXPECT_FALSE(ui::FillBoxFromSkin(*std::make_unique<ui::VBox>(), "main/none.xml", window));
}

TEST_F(SkinControlTest, AFileThatIncludesItselfEnds) {
  std::unique_ptr<ui::Control> built = ui::BuildSkin("main/loop.xml", nullptr);
  ASSERT_NE(built, nullptr);
  int depth = 0;
  for (auto* box = dynamic_cast<ui::Box*>(built.get()); box != nullptr && box->GetCount() > 0;
       box = dynamic_cast<ui::Box*>(box->GetItemAt(0))) {
    ++depth;
  }
  EXPECT_GT(depth, 0);
  EXPECT_LT(depth, 20);
}

// Levels of the tree below control, following each box's first child.
int LevelsOf(ui::Control* control) {
  int levels = 0;
  while (control != nullptr) {
    ++levels;
    auto* box = dynamic_cast<ui::Box*>(control);
    control = box != nullptr && box->GetCount() > 0 ? box->GetItemAt(0) : nullptr;
  }
  return levels;
}

// Controls in the tree of control, itself included.
int ControlsIn(ui::Control* control) {
  int count = 1;
  if (auto* box = dynamic_cast<ui::Box*>(control)) {
    for (int i = 0; i < box->GetCount(); ++i) count += ControlsIn(box->GetItemAt(i));
  }
  return count;
}

TEST_F(SkinControlTest, DeepNestingAndIncludeFansAreCutRatherThanOverflowingOrExploding) {
  std::string folder = (std::filesystem::temp_directory_path() / "kit_deep.XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  auto write = [&](const std::string& name, int levels) {
    std::ofstream out(folder + "/" + name);
    out << "<Window size=\"10,10\">";
    for (int i = 0; i < levels; ++i) out << "<VBox>";
    for (int i = 0; i < levels; ++i) out << "</VBox>";
    out << "</Window>";
  };
  write("deep.xml", 100000);  // overflowed the stack when built whole
  write("within.xml", 256);
  {
    // Six includes of itself at each of eight levels: 6^8 boxes, gigabytes.
    std::ofstream out(folder + "/fan.xml");
    out << "<Window size=\"10,10\"><VBox>";
    for (int i = 0; i < 6; ++i) out << "<Include source=\"fan.xml\"/>";
    out << "</VBox></Window>";
  }
  SetResourcePath(folder + "/");

  std::unique_ptr<ui::Control> deep = ui::BuildSkin("deep.xml", nullptr);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(LevelsOf(deep.get()), 256);
  deep.reset();
  std::unique_ptr<ui::Control> within = ui::BuildSkin("within.xml", nullptr);
  ASSERT_NE(within, nullptr);
  EXPECT_EQ(LevelsOf(within.get()), 256);
  std::unique_ptr<ui::Control> fan = ui::BuildSkin("fan.xml", nullptr);
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(ControlsIn(fan.get()), 1 + 64);  // the file's box and 64 included ones
  std::filesystem::remove_all(folder);
}

TEST_F(SkinControlTest, TextIdIsLookedUpWhenReadAndALiteralTextWins) {
  TestWindow* window = OpenMain();
  ui::Control* ok = window->FindControl("btn_ok");
  EXPECT_EQ(ok->GetText(), "確認");
  EXPECT_EQ(ok->GetToolTipText(), "提示");

  ok->SetText("literal");
  EXPECT_EQ(ok->GetText(), "literal");
  ok->SetText("");
  EXPECT_EQ(ok->GetText(), "確認");

  // A new language shows at the next read and the next paint.
  ASSERT_TRUE(LanguageStrings::GetInstance().LoadFromMemory("STRING_CONFIRM = OK\n"));
  EXPECT_EQ(ok->GetText(), "OK");
  RecordingContext context;
  window->Paint(context, {0, 0, 400, 300});
  bool drawn = false;
  for (const auto& text : context.texts) drawn = drawn || text.text == "OK";
  EXPECT_TRUE(drawn);
  // A key the language lacks shows nothing.
  ok->SetTextId("STRING_MISSING");
  EXPECT_EQ(ok->GetText(), "");
}

TEST_F(SkinControlTest, ClassesApplyFirstAndColorsResolveByName) {
  TestWindow* window = OpenMain();
  // btn_close is sized to the class's image.
  EXPECT_EQ(window->FindControl("btn_close")->GetPos().Width(), 30);
  EXPECT_EQ(window->FindControl("btn_close")->GetPos().Height(), 30);
  auto* option = window->FindControlAs<ui::Option>("opt_a");
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->GetFont(), "plain_16");
  EXPECT_EQ(option->GetTextPadding(), (ui::Rect{32, 0, 0, 0}));
  EXPECT_EQ(option->GetFixedWidth(), 60);  // the element's own attribute

  RecordingContext context;
  window->Paint(context, {0, 0, 400, 300});
  ASSERT_FALSE(context.fills.empty());
  EXPECT_EQ(context.fills.front().color, 0xFFFFFFFFu);  // "white" of global.xml
  for (const auto& text : context.texts) {
    if (text.text == "A") {
      EXPECT_EQ(text.color, 0xFF818181u);  // "gray81"
    }
  }
}

TEST_F(SkinControlTest, ChannelShowsTheControlOnlyForAnExactEntry) {
  TestWindow* window = OpenMain();
  EXPECT_FALSE(window->FindControl("publisher")->IsVisible());  // "VN"

  struct Case {
    const char* channel;
    bool shown;
  };
  const Case cases[] = {
      {"TW", true},  {"VN TW", true}, {" TW ", true}, {"VN  TW", true},
      {"tw", false}, {"", false},     {"VN", false},  {"TWN", false},
  };
  ui::Label label;
  for (const Case& c : cases) {
    label.SetVisible(true);
    label.SetChannel(c.channel);
    EXPECT_EQ(label.IsVisible(), c.shown) << '"' << c.channel << '"';
    EXPECT_EQ(label.GetChannel(), c.channel);  // stored as written
  }
  // A match shows nothing the skin hid.
  label.SetVisible(false);
  label.SetChannel("TW");
  EXPECT_FALSE(label.IsVisible());
}

TEST_F(SkinControlTest, LanguageImagesPickTheVariantOnlyWhenItExists) {
  TestWindow* window = OpenMain();
  ui::Control* logo = window->FindControl("logo");
  const std::string folder = kFixtureRoot + "themes/default/main/";

  struct Case {
    const char* flag;
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {"true", "zh_TW", "img_logo_zh_TW.png"},
      {"true", "ko", "img_logo.png"},  // no Korean variant
      {"true", "", "img_logo.png"},
      {"True", "zh_TW", "img_logo.png"},  // only "true" switches it on
      {"1", "zh_TW", "img_logo.png"},
  };
  for (const Case& c : cases) {
    KitLanguageCode().Set(c.language);
    logo->SetAttribute("bkimageadaptlanguage", c.flag);
    EXPECT_EQ(logo->ResolveImagePath("img_logo.png"), folder + c.expected)
        << c.flag << " " << c.language;
  }
  // Names not in the skin folder come from the theme folder.
  EXPECT_EQ(logo->ResolveImagePath("btn_close.png"), kFixtureRoot + "themes/default/btn_close.png");
}

TEST_F(SkinControlTest, TheAdaptedImageIsWhatGetsLoaded) {
  TestWindow* window = OpenMain();
  // zh_TW at start: the 44 by 22 variant sizes the auto label.
  EXPECT_EQ(window->FindControl("logo")->GetPos().Width(), 44);
  EXPECT_EQ(window->FindControl("logo")->GetPos().Height(), 22);
}

}  // namespace
}  // namespace kittest
