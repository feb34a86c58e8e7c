// Every shipped skin file against the kit and the forms: it builds from the
// built-in package, each control a form or view finds by name is in its
// skin, each image it names is in the package, and each language key it
// names (and each the forms' code reads) has a text in every language file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/language/language_strings.h"
#include "core/skin/builtin_package.h"
#include "core/skin/resource_store.h"
#include "ui/forms/skin_lookups.h"
#include "ui/kit/box.h"
#include "ui/kit/control.h"
#include "ui/kit/global_tables.h"
#include "ui/kit/skin_builder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kThemeRoot = fs::path(SKIN_RESOURCES_ROOT) / "themes" / "default";
const fs::path kLanguageRoot = fs::path(SKIN_RESOURCES_ROOT) / "lang";

// Skin files by their theme-relative names; global.xml is tested on its own.
std::vector<std::string> SkinFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kThemeRoot)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    const std::string name = fs::relative(entry.path(), kThemeRoot).generic_string();
    if (name != "global.xml") files.push_back(name);
  }
  return files;
}

class ShippedSkins : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenZip(BuiltinPackage()));
    SetResourcePath("resources/themes/default/");
    ASSERT_TRUE(ui::LoadGlobalXml());
  }
  void TearDown() override {
    ui::ClearGlobalTables();
    CloseResZip();
  }

  // Elements only a form knows stand in as plain boxes, so what lies
  // inside them is built and found all the same.
  static std::unique_ptr<ui::Control> Build(const std::string& file) {
    return ui::BuildSkin(file, nullptr,
                         [](const std::string&) { return std::make_unique<ui::Box>(); });
  }

  static pugi::xml_document Parse(const std::string& file) {
    pugi::xml_document doc;
    std::string bytes;
    EXPECT_TRUE(GetResFileData(file, bytes)) << file << " is not in the package";
    EXPECT_TRUE(doc.load_buffer(bytes.data(), bytes.size())) << file;
    return doc;
  }
};

TEST_F(ShippedSkins, EverySkinFileBuilds) {
  const auto files = SkinFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) EXPECT_NE(Build(file), nullptr) << file;
}

TEST_F(ShippedSkins, EveryControlAFormLooksUpIsInItsSkin) {
  for (const ui::SkinLookup& lookup : ui::FormSkinLookups()) {
    const std::string file(lookup.skinFile);
    const auto root = Build(file);
    ASSERT_NE(root, nullptr) << file;
    auto* box = dynamic_cast<ui::Box*>(root.get());
    for (std::string_view name : lookup.controls) {
      const bool found =
          root->GetName() == name || (box != nullptr && box->FindSubControl(name) != nullptr);
      EXPECT_TRUE(found) << file << " has no control \"" << name << "\"";
    }
  }
}

// An image name is looked up in the file's own folder, then in the theme
// folder; one starting with "/" only in the theme folder.
TEST_F(ShippedSkins, EveryImageResolvesInThePackage) {
  for (const std::string& file : SkinFiles()) {
    const std::string folder = fs::path(file).parent_path().generic_string();
    const auto doc = Parse(file);
    for (pugi::xpath_node found : doc.select_nodes("//*")) {
      for (pugi::xml_attribute attribute : found.node().attributes()) {
        const std::string name = attribute.name();
        if (name.size() < 5 || name.compare(name.size() - 5, 5, "image") != 0) continue;
        ui::ImageAttribute image;
        image.Set(attribute.value());
        if (image.IsEmpty()) continue;
        std::string bytes;
        const bool resolves = image.file.front() == '/'
                                  ? GetResFileData(image.file.substr(1), bytes)
                                  : GetResFileData(folder + "/" + image.file, bytes) ||
                                        GetResFileData(image.file, bytes);
        EXPECT_TRUE(resolves) << file << ": " << name << "=\"" << attribute.value() << "\"";
      }
    }
  }
}

TEST_F(ShippedSkins, EveryTextIdHasATextInEveryLanguage) {
  const auto codeIds = ui::FormTextIds();
  std::set<std::string> ids(codeIds.begin(), codeIds.end());
  for (const std::string& file : SkinFiles()) {
    const auto doc = Parse(file);
    for (pugi::xpath_node found : doc.select_nodes("//*[@textid or @tooltiptextid]")) {
      for (const char* attribute : {"textid", "tooltiptextid"}) {
        const std::string id = found.node().attribute(attribute).value();
        if (!id.empty()) ids.insert(id);
      }
    }
  }
  ASSERT_FALSE(ids.empty());
  int languages = 0;
  for (const auto& entry : fs::directory_iterator(kLanguageRoot)) {
    if (entry.path().extension() != ".ini") continue;
    ++languages;
    LanguageStrings& strings = LanguageStrings::GetInstance();
    ASSERT_TRUE(strings.LoadFromFile(entry.path().string())) << entry.path();
    for (const std::string& id : ids) {
      EXPECT_FALSE(strings.GetString(id).empty())
          << entry.path().filename().string() << " has no text for " << id;
    }
  }
  LanguageStrings::GetInstance().Clear();
  EXPECT_EQ(languages, 18);
}

}  // namespace
