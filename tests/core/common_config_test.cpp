#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/language/kit_language.h"
#include "core/skin/builtin_package.h"
#include "core/skin/resource_store.h"
#include "core/skin/skin_package.h"
#include "skin_test_folder.h"

// Found by argument lookup, so beside LinkRecord rather than in the
// anonymous namespace.
static bool operator==(const LinkRecord& a, const LinkRecord& b) {
  // Lets one EXPECT_EQ compare whole vectors of links. A field added to LinkRecord has to be added
  // here too, or links that differ only in it would count as equal.
  return a.normalImage == b.normalImage && a.hotImage == b.hotImage &&
         a.tooltipKey == b.tooltipKey && a.dataId == b.dataId;
}

// gtest picks this up for failure messages; without it a mismatching link would be printed as raw
// bytes.
static std::ostream& operator<<(std::ostream& out, const LinkRecord& link) {
  return out << "{" << link.normalImage << ", " << link.hotImage << ", " << link.tooltipKey << ", "
             << link.dataId << "}";
}

namespace {

constexpr const char* kChannelFile = "resources/themes/default/common_config_CHANNEL_TW.json";
constexpr const char* kFallbackFile = "resources/themes/default/common_config.json";

class CommonConfig : public coretest::SkinTestFolder {
 protected:
  static LauncherContext& Context() { return LauncherContext::Instance(); }
  // The lambda holds code by reference, so this relies on Update calling it before returning.
  static void SetLanguage(const std::string& code) {
    Context().settings.Update([&](SettingsRecord& settings) { settings.languageCode = code; });
  }
};

TEST_F(CommonConfig, TheShippedChannelFileInTraditionalChinese) {
  SetLanguage("zh_TW");
  LoadSkinPackage();
  // The texts are loaded before the config, whose OverwriteStrings replace texts by key.
  ASSERT_TRUE(LoadLanguageFile("zh_TW"));
  ASSERT_TRUE(Context().LoadCommonConfig());

  // Comparing the whole map also catches a title that should not be there.
  EXPECT_EQ(Context().titles, (std::map<std::string, std::string>{
                                  {"title_main", "餘燼甦醒"}, {"title_sub", "全新賽季正式開啟"}}));
  EXPECT_EQ(Context().linkUrls.at("Privacy"), "https://www.example.com/tw/zh_tw/privacy");
  EXPECT_EQ(Context().linkUrls.at("Service"), "https://www.example.com/tw/zh_tw/terms");
  // "Forum" and "FAQ" have only English entries.
  const std::vector<LinkRecord> links = {
      {"../menu/img_icon_community_normal.png", "../menu/img_icon_community_hovered.png", "",
       "Forum_Community"},
      {"../menu/img_icon_fanpage_normal.png", "../menu/img_icon_fanpage_hovered.png", "",
       "Forum_Fanpage"},
      {"../menu/img_icon_video_normal.png", "../menu/img_icon_video_hovered.png", "",
       "Forum_Video"},
      {"../menu/img_icon_chat_normal.png", "../menu/img_icon_chat_hovered.png", "", "Forum_Chat"},
      {"../menu/img_icon_faq_normal.png", "../menu/img_icon_faq_hovered.png", "", "FAQ"},
  };
  EXPECT_EQ(Context().forumLinks, links);
  // Seven addresses: Privacy, Service, the four Forum_ entries and FAQ.
  EXPECT_EQ(Context().linkUrls.size(), 7u);
  EXPECT_EQ(Context().linkUrls.at("FAQ"), "https://www.example.com/tw/support/faq");
  for (const LinkRecord& link : links) {
    std::string image;
    // Image paths are relative to the main folder, so "main/" + "../menu/img_icon_faq_normal.png"
    // has to resolve to menu/img_icon_faq_normal.png.
    EXPECT_TRUE(GetResFileData("main/" + link.normalImage, image)) << link.normalImage;
    EXPECT_TRUE(GetResFileData("main/" + link.hotImage, image)) << link.hotImage;
  }
  EXPECT_EQ(Text("STRING_GAME_TITLE"), "餘燼降臨");

  // Loading again gives the same context.
  const auto urls = Context().linkUrls;
  ASSERT_TRUE(Context().LoadCommonConfig());
  // A load that appended instead of replacing would leave ten links here.
  EXPECT_EQ(Context().forumLinks, links);
  EXPECT_EQ(Context().linkUrls, urls);
}

TEST_F(CommonConfig, ALanguageWithoutEntriesReadsTheEnglishOnes) {
  SetLanguage("xx");
  LoadSkinPackage();
  // Having no entries for the language is not a failure: the load returns true with the "en"
  // values.
  ASSERT_TRUE(Context().LoadCommonConfig());
  EXPECT_EQ(Context().titles.at("title_main"), "The Embers Awaken");
  EXPECT_EQ(Context().linkUrls.at("Privacy"), "https://www.example.com/tw/en/privacy");
  EXPECT_EQ(Context().forumLinks.size(), 5u);
}

TEST_F(CommonConfig, TheFallbackServesOnlyWhenTheChannelFileIsMissing) {
  SetLanguage("en");
  WriteFile(kFallbackFile, R"({"Titles": {"en": {"title_main": "fallback"}}})");
  // At this point only the fallback file has been written and no package was opened.
  ASSERT_TRUE(Context().LoadCommonConfig());
  EXPECT_EQ(Context().titles, (std::map<std::string, std::string>{{"title_main", "fallback"}}));

  // A channel file that does not parse is a failure, not a reason to fall back.
  WriteFile(kChannelFile, R"({"Titles": )");
  EXPECT_FALSE(Context().LoadCommonConfig());
  // Still the title from the first load: the failed one left it in place.
  EXPECT_EQ(Context().titles.at("title_main"), "fallback");
}

TEST_F(CommonConfig, WithoutAnyFileNothingChanges) {
  Context().titles["title_main"] = "kept";
  Context().forumLinks.push_back({"n", "h", "", "FAQ"});
  // The entries put in by hand show that a load without a file neither clears nor adds anything.
  EXPECT_FALSE(Context().LoadCommonConfig());
  EXPECT_EQ(Context().titles.at("title_main"), "kept");
  EXPECT_EQ(Context().forumLinks.size(), 1u);
}

TEST_F(CommonConfig, MembersOfTheWrongTypeSetNothing) {
  SetLanguage("zh_TW");
  LanguageStrings::GetInstance().LoadFromMemory("K=k\nSTRING_GAME_TITLE=Emberfall\nX=x\n");
  // A Forum entry needs a name of string type, which may be empty, and two non-empty image
  // strings. So the 3, the entry without a name, Img and NoHot are skipped. The entry named ""
  // stays, its numeric url and tooltip read as empty strings. FAQ is dropped for its numeric
  // HotImage.
  WriteFile(kChannelFile, R"({
    "OverwriteStrings": [{"key": 1, "value": "no"}, "no", {"key": "K", "value": "override"},
                         {"key": "X", "value": 2}],
    "Titles": {"zh_TW": {"title_main": 5, "title_sub": "sub"}, "en": {"title_main": "en"}},
    "Privacy": {"zh_TW": 7, "en": "https://www.example.com/en/privacy"},
    "Service": ["https://www.example.com/terms"],
    "Forum": {"en": [3,
                     {"url": "u0", "NormalImage": "n", "HotImage": "h"},
                     {"name": "Img", "url": "u1", "NormalImage": 1, "HotImage": "h"},
                     {"name": "NoHot", "url": "u2", "NormalImage": "n", "HotImage": ""},
                     {"name": "", "url": 9, "NormalImage": "n", "HotImage": "h", "Tooltips": 4},
                     {"name": "Ok", "url": "u3", "NormalImage": "n", "HotImage": "h",
                      "Tooltips": "STRING_TIP"}]},
    "FAQ": {"NormalImage": "n", "HotImage": 1, "en": {"url": "faq"}}
  })");
  // Wrong member types do not fail the load, unlike text that does not parse.
  ASSERT_TRUE(Context().LoadCommonConfig());

  EXPECT_EQ(Text("K"), "override");
  // The number 2 is not turned into text, so X keeps the value loaded from memory.
  EXPECT_EQ(Text("X"), "x");
  // The language's own entry counts even when its members are unusable.
  EXPECT_EQ(Context().titles, (std::map<std::string, std::string>{{"title_sub", "sub"}}));
  // Privacy is absent although its "en" address is usable, because the zh_TW entry is chosen first
  // and its 7 is no string. Service is absent because an array has no language entries. Forum keys
  // are "Forum_" plus the name, so the empty name gives just "Forum_".
  EXPECT_EQ(Context().linkUrls,
            (std::map<std::string, std::string>{{"Forum_", ""}, {"Forum_Ok", "u3"}}));
  EXPECT_EQ(Context().forumLinks, (std::vector<LinkRecord>{{"n", "h", "", "Forum_"},
                                                           {"n", "h", "STRING_TIP", "Forum_Ok"}}));
}

TEST_F(CommonConfig, TrailingCommasAndCommentsAreAccepted) {
  SetLanguage("en");
  // The text starts with a UTF-8 byte order mark. The written line ends matter: without them the
  // first // comment would run on and hide the whole object.
  WriteFile(
      kChannelFile,
      "\xEF\xBB\xBF// channel file\n"
      "{\n"
      "  /* legal pages */\n"
      "  \"Privacy\": {\"en\": \"https://www.example.com/privacy\",},\n"
      "  \"Service\": {\"en\": \"https://www.example.com/terms\"}, // terms\n"
      "  \"FAQ\": {\"NormalImage\": \"n\", \"HotImage\": \"h\", \"en\": {\"url\": \"f\",},},\n"
      "}\n");
  ASSERT_TRUE(Context().LoadCommonConfig());
  EXPECT_EQ(Context().linkUrls,
            (std::map<std::string, std::string>{{"FAQ", "f"},
                                                {"Privacy", "https://www.example.com/privacy"},
                                                {"Service", "https://www.example.com/terms"}}));
  // A config without Titles still loads and leaves the map empty.
  EXPECT_TRUE(Context().titles.empty());
  EXPECT_EQ(Context().forumLinks, (std::vector<LinkRecord>{{"n", "h", "", "FAQ"}}));
}

TEST_F(CommonConfig, TheLanguageFileComesFromThePackageWhenOneIsOpen) {
  WriteFile("resources/lang/en.ini", "STRING_CONFIRM=from disk\n");
  EXPECT_TRUE(LoadLanguageFile("en"));
  EXPECT_EQ(Text("STRING_CONFIRM"), "from disk");

  LoadSkinPackage();
  EXPECT_TRUE(LoadLanguageFile("en"));
  // The file on disk still says "from disk", so this shows that an open package is preferred to
  // it.
  EXPECT_EQ(Text("STRING_CONFIRM"), "CONFIRM");
  // A code the package lacks loads nothing and keeps the texts.
  EXPECT_FALSE(LoadLanguageFile("xx"));
  EXPECT_EQ(Text("STRING_CONFIRM"), "CONFIRM");
}

}  // namespace
