/*
 * Checks the way from a locale name to the launcher's language number: LocaleIdOfName turns the
 * name into a numeric id and LanguageTypeOfLocaleId maps that id, with 0 for whatever the table
 * lacks. The fixture takes the name from the process's environment instead, and the values found
 * there are put back after each of its tests.
 */
#include "core/settings/locale_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

namespace {

TEST(LocaleLanguage, LocaleNamesFollowTheLanguageTable) {
  struct Case {
    const char* locale;
    int languageType;
  };
  // The territory counts as well as the language: de_AT gives 15 but de_BE gives 0.
  const Case cases[] = {
      {"de_DE.UTF-8", 15},
      {"de_AT.utf8", 15},
      {"de_CH", 15},
      {"de_DE@euro", 15},
      {"de", 15},
      {"de-LI", 15},
      {"DE_de", 15},
      {"de_BE.UTF-8", 0},
      {"zh_TW.UTF-8", 4},
      {"zh_HK", 4},
      {"zh_MO", 4},
      {"zh_SG", 4},
      {"zh_CN.GB18030", 1},
      {"zh", 1},
      {"ja_JP", 2},
      {"ko_KR.EUC-KR", 3},
      {"vi_VN", 5},
      {"fr_FR", 6},
      {"fr_CA", 0},
      {"id_ID", 7},
      {"it_IT", 8},
      {"it_CH", 8},
      {"es_ES", 9},
      {"es_MX", 9},
      {"es_PR", 9},
      {"es_US", 0},
      {"es", 9},
      {"tr_TR", 10},
      {"th_TH", 11},
      {"pt_BR", 12},
      {"pt_PT", 12},
      {"ar_EG", 13},
      {"ar_AE", 13},
      {"ar_SA", 0},
      {"ru_RU", 14},
      {"pl_PL", 16},
      {"ms_MY", 17},
      {"ms_BN", 17},
      {"en_US.UTF-8", 0},
      {"C", 0},
      {"POSIX", 0},
      {"", 0},
      {"_DE", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageTypeOfLocaleId(LocaleIdOfName(c.locale)), c.languageType) << c.locale;
  }
}

TEST(LocaleLanguage, IdsOutsideTheTerritoriesStillMap) {
  // The low ten bits are the language, the next six the territory: 0x500A is Spanish with 20 and
  // still gives 9, 0x540A has 21 and gives 0. Bits from 16 up hold the sort order, so 0x10407
  // counts as 0x0407.
  struct Case {
    uint32_t id;
    int languageType;
  };
  // Sort-order variants and the Spanish range's ends.
  const Case cases[] = {{0x10407, 15}, {0x30404, 4}, {0x20804, 1}, {0x040A, 9},
                        {0x500A, 9},   {0x540A, 0},  {0x000A, 0},  {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(LanguageTypeOfLocaleId(c.id), c.languageType) << c.id;
}

class UserLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* value = getenv(kNames[i]);
      saved_[i] = value ? value : "";
      // Kept apart from the text, since a variable that was set to empty must not come back unset.
      had_[i] = value != nullptr;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (had_[i]) {
        setenv(kNames[i], saved_[i].c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  // nullptr unsets a variable, while an empty text leaves it set but empty.
  static void Set(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* values[] = {lcAll, lcMessages, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved_[3];
  bool had_[3] = {};
};

TEST_F(UserLocale, AllThenMessagesThenLangAndEmptyCountsAsUnset) {
  Set("de_DE.UTF-8", "ja_JP", "ko_KR");
  EXPECT_EQ(UserLocaleName(), "de_DE.UTF-8");
  Set("", "ja_JP", "ko_KR");
  EXPECT_EQ(UserLocaleName(), "ja_JP");
  Set(nullptr, nullptr, "ko_KR");
  EXPECT_EQ(UserDefaultLanguageType(), 3);
  Set(nullptr, nullptr, nullptr);
  EXPECT_EQ(UserLocaleName(), "");
  EXPECT_EQ(UserDefaultLanguageType(), 0);
}

}  // namespace
