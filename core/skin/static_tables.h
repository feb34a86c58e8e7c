// Tables shared across the launcher: language codes and their name keys
// (indexed by the languageType setting) and the channel text.
#pragma once

#include <string>
#include <string_view>

#include "core/context/shared_value.h"

inline constexpr int kLanguageCount = 18;

inline constexpr const char* LanguageCodes[kLanguageCount] = {
    "en", "zh_CN", "ja", "ko",    "zh_TW", "vi", "fr", "id", "it",
    "es", "tr",    "th", "pt_BR", "ar",    "ru", "de", "pl", "ms",
};

inline constexpr const char* LanguageNameKeys[kLanguageCount] = {
    "STRING_LANG_ENGLAND",   "STRING_LANG_CHINA",      "STRING_LANG_JAPANESE",
    "STRING_LANG_KOREAN",    "STRING_LANG_TAIWAN",     "STRING_LANG_VIETNAMESE",
    "STRING_LANG_FRENCH",    "STRING_LANG_INDONESIAN", "STRING_LANG_ITALIAN",
    "STRING_LANG_SPAISH",    "STRING_LANG_TURKIC",     "STRING_LANG_THAI",
    "STRING_LANG_PORTGUESE", "STRING_LANG_ARABIC",     "STRING_LANG_RUSSIAN",
    "STRING_LANG_GERMAN",    "STRING_LANG_POLISH",     "STRING_LANG_MALAY",
};

// The languages whose texts the views lay out their own way.
inline constexpr int kTurkishLanguageType = 10;
inline constexpr int kArabicLanguageType = 13;
static_assert(std::string_view(LanguageCodes[kTurkishLanguageType]) == "tr");
static_assert(std::string_view(LanguageCodes[kArabicLanguageType]) == "ar");

// The Turkish texts put the percent sign before the number.
inline bool PercentSignFirst(int languageType) { return languageType == kTurkishLanguageType; }

// An index outside the table stands for entry 0.
inline const char* LanguageCodeAt(int index) {
  return (index < 0 || index >= kLanguageCount) ? LanguageCodes[0] : LanguageCodes[index];
}

// Index of a code in LanguageCodes, or -1.
inline int LanguageIndexOf(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (code == LanguageCodes[i]) return i;
  }
  return -1;
}

// "AppStore" until the start-up load sets the build's channel.
SharedValue<std::string>& ChannelName();
