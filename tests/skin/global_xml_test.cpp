// The shipped global.xml, read by the kit from the built-in package: every
// font, colour and class it declares reaches the tables, and every class
// hands its control attributes the kit knows, images the package holds,
// and fonts and colours the tables have.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/skin/builtin_package.h"
#include "core/skin/resource_store.h"
#include "ui/kit/attribute_text.h"
#include "ui/kit/button.h"
#include "ui/kit/check_box.h"
#include "ui/kit/edit.h"
#include "ui/kit/global_tables.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/label.h"
#include "ui/kit/option.h"
#include "ui/kit/progress.h"

namespace {

// Loads the shipped global.xml twice: through the kit, which fills its global tables, and into
// doc_, so that the tests can compare what was taken with what the file says. The tables and the
// open package outlive a single test, so TearDown empties both.
class ShippedGlobalXml : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenZip(BuiltinPackage()));
    // Set before anything is read, since global.xml is asked for by its bare name below.
    SetResourcePath("resources/themes/default/");
    ASSERT_TRUE(ui::LoadGlobalXml());
    std::string bytes;
    ASSERT_TRUE(GetResFileData("global.xml", bytes));
    // load_buffer works on its own copy, so doc_ stays valid after bytes goes out of scope.
    ASSERT_TRUE(doc_.load_buffer(bytes.data(), bytes.size()));
  }
  void TearDown() override {
    ui::ClearGlobalTables();
    CloseResZip();
  }

  // The node is a handle into doc_ and is good only while the fixture lives.
  pugi::xml_node Root() const { return doc_.document_element(); }

  pugi::xml_document doc_;
};

TEST_F(ShippedGlobalXml, EveryDeclaredFontColorAndClassIsTaken) {
  int fonts = 0;
  for (pugi::xml_node font : Root().children("Font")) {
    ++fonts;
    const std::string id = font.attribute("id").value();
    const auto taken = ui::FindKitFont(id);
    // Asserted rather than expected, because the next lines dereference it.
    ASSERT_NE(taken, nullptr) << id;
    EXPECT_EQ(taken->size, font.attribute("size").as_int()) << id;
    // A missing bold attribute reads as empty text and so counts as not bold; only the exact word
    // "true" means bold.
    EXPECT_EQ(taken->bold, std::string_view(font.attribute("bold").value()) == "true") << id;
  }
  // Without this a file with no Font elements would pass, as the loop would check nothing.
  EXPECT_GT(fonts, 0);
  EXPECT_EQ(ui::DefaultKitFont()->id, "system_14");

  for (pugi::xml_node color : Root().children("TextColor")) {
    const std::string name = color.attribute("name").value();
    const auto value = ui::ParseColorValue(color.attribute("value").value());
    // Stops here on an unreadable value: an empty optional would equal the empty result of a
    // failed table lookup, and the next check would pass.
    ASSERT_TRUE(value.has_value()) << name << " has no colour value";
    EXPECT_EQ(ui::FindGlobalColor(name), value) << name;
  }
  for (pugi::xml_node entry : Root().children("Class")) {
    EXPECT_TRUE(ui::FindGlobalClass(entry.attribute("name").value()).has_value());
  }
}

// The kind of control each class is written for.
std::unique_ptr<ui::Label> ControlForClass(const std::string& name) {
  // Looked up before the prefix rule below, because btn_check and btn_radio also begin with "btn_"
  // and would otherwise be made as plain buttons.
  static const std::map<std::string, std::function<std::unique_ptr<ui::Label>()>> kinds = {
      {"btn_check", [] { return std::make_unique<ui::CheckBox>(); }},
      {"btn_radio", [] { return std::make_unique<ui::Option>(); }},
      {"progress_white", [] { return std::make_unique<ui::Progress>(); }},
      {"edit_card", [] { return std::make_unique<ui::Edit>(); }},
      {"language_list", [] { return std::make_unique<ui::Label>(); }},
  };
  auto kind = kinds.find(name);
  if (kind != kinds.end()) return kind->second();
  // Every other class is a button's.
  if (name.rfind("btn_", 0) == 0) return std::make_unique<ui::Button>();
  // A class with neither an entry above nor the prefix gives null, which the calling test reports
  // as a failure, so a new kind of class needs an entry in the map.
  return nullptr;
}

// The state a state-image or text-colour name is for ("hotimage",
// "selectedpushedimage", "disabledtextcolor"); nothing for another name.
std::optional<ui::ControlState> StateOf(std::string_view name, std::string_view tail) {
  // Drops the 8 letters of "selected", so the result does not tell a selected state from a plain
  // one; TakenImage tests the prefix again for that. "selectedpushedimage" with the tail "image"
  // becomes "pushedimage", whose 11 letters are 6 for "pushed" and 5 for the tail, giving Pushed.
  if (name.rfind("selected", 0) == 0) name.remove_prefix(8);
  static const std::pair<std::string_view, ui::ControlState> kStates[] = {
      {"normal", ui::ControlState::Normal},
      {"hot", ui::ControlState::Hot},
      {"pushed", ui::ControlState::Pushed},
      {"disabled", ui::ControlState::Disabled}};
  for (const auto& [word, state] : kStates) {
    // The length is compared first, which keeps both substr calls in range and lets no extra
    // letters stand between word and tail.
    if (name.size() == word.size() + tail.size() && name.substr(0, word.size()) == word &&
        name.substr(word.size()) == tail) {
      return state;
    }
  }
  return std::nullopt;
}

// The size test must come first: with a shorter text the unsigned subtraction would wrap and
// substr would throw.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The file a control took for an image attribute, read back through the
// control; empty when it did not take it.
std::string TakenImage(ui::Label& control, const std::string& name, const std::string& value) {
  if (name == "bkimage") return control.GetBkImage().file;
  if (name == "foreimage") {
    // The bar keeps its fore image to itself; the text is checked instead.
    ui::ImageAttribute image;
    // Parses the value the same way an image attribute is parsed, so the file name comes without
    // whatever else the value holds.
    image.Set(value);
    return dynamic_cast<ui::Progress*>(&control) != nullptr ? image.file : "";
  }
  const auto state = StateOf(name, "image");
  if (!state) return "";
  // Selected images are read through CheckBox and the others through Button. A control that is not
  // of the needed type yields an empty name, which the test reports as not taken.
  if (name.rfind("selected", 0) == 0) {
    auto* box = dynamic_cast<ui::CheckBox*>(&control);
    return box != nullptr ? box->GetSelectedStateImage(*state).file : "";
  }
  auto* button = dynamic_cast<ui::Button*>(&control);
  return button != nullptr ? button->GetStateImage(*state).file : "";
}

// Gives a control of the fitting kind its class, then takes the class's attribute list apart again
// and compares each entry with what the control now reports. Names used as values are also looked
// up in the package or the tables, since a control can hold a name that leads nowhere.
TEST_F(ShippedGlobalXml, EveryClassGivesItsControlKnownAttributesAndPresentResources) {
  for (pugi::xml_node entry : Root().children("Class")) {
    const std::string className = entry.attribute("name").value();
    SCOPED_TRACE(className);
    std::unique_ptr<ui::Label> control = ControlForClass(className);
    ASSERT_NE(control, nullptr) << "no control kind for the class";
    // Everything read back below comes from this one call; the attributes are never set one by
    // one.
    control->SetClass(className);
    const auto attributes = ui::ParseAttributeList(entry.attribute("value").value());
    ASSERT_FALSE(attributes.empty());
    for (const auto& [name, value] : attributes) {
      SCOPED_TRACE(name + "=" + value);
      if (EndsWith(name, "image")) {
        const std::string file = TakenImage(*control, name, value);
        if (file.empty()) {
          ADD_FAILURE() << "not taken";
          // With no file name there is no path to look for, so the package check is skipped and
          // the next attribute follows.
          continue;
        }
        EXPECT_TRUE(PackageHasEntry(control->ResolveImagePath(file))) << "missing image";
      } else if (name == "font") {
        EXPECT_EQ(control->GetFont(), value);
        EXPECT_NE(ui::FindKitFont(value), nullptr) << "unknown font";
      } else if (const auto state = StateOf(name, "textcolor")) {
        // The control hands back the colour's name as written, so whether that name has a colour
        // is a separate question for the table.
        EXPECT_EQ(control->GetStateTextColor(*state), value);
        EXPECT_TRUE(ui::FindGlobalColor(value).has_value()) << "unknown colour";
      } else if (name == "bkcolor") {
        EXPECT_EQ(control->GetBkColor(), value);
        EXPECT_TRUE(ui::FindGlobalColor(value).has_value()) << "unknown colour";
      } else if (name == "bordercolor") {
        // Only the table is asked here; the control's own border colour is not read back.
        EXPECT_TRUE(ui::FindGlobalColor(value).has_value()) << "unknown colour";
      } else if (name == "width" || name == "height") {
        const int taken = name == "width" ? control->GetFixedWidth() : control->GetFixedHeight();
        // "auto" is no number and has its own constant; other values are compared as integers.
        EXPECT_EQ(taken, value == "auto" ? ui::kLengthAuto : ui::ParseInt(value));
      } else if (name == "minwidth") {
        EXPECT_EQ(control->GetMinWidth(), ui::ParseInt(value));
      } else if (name == "cursor") {
        EXPECT_EQ(control->GetCursor(), ui::CursorKind::Hand);
      } else if (name == "align") {
        // Horizontal and vertical alignment share one style value, so the mask drops the vertical
        // bits before comparing. A value other than "center" or "right" is expected to give
        // kTextLeft.
        const ui::TextStyle style = control->GetTextStyle() & (ui::kTextCenter | ui::kTextRight);
        EXPECT_EQ(style, value == "center"  ? ui::kTextCenter
                         : value == "right" ? ui::kTextRight
                                            : ui::kTextLeft);
      } else if (name == "textvalign") {
        const ui::TextStyle style = control->GetTextStyle() & (ui::kTextVCenter | ui::kTextBottom);
        EXPECT_EQ(style, value == "center"   ? ui::kTextVCenter
                         : value == "bottom" ? ui::kTextBottom
                                             : ui::kTextTop);
      } else if (name == "textpadding") {
        EXPECT_EQ(control->GetTextPadding(), ui::ParseRect(value));
      } else if (name != "bordersize") {
        // bordersize alone passes without a check. Any other name without a branch fails here, so
        // an attribute newly used in global.xml has to get one.
        ADD_FAILURE() << "an attribute this check does not know";
      }
    }
  }
}

}  // namespace
