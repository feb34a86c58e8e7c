// The language a first start picks from the user's locale (LC_ALL, then
// LC_MESSAGES, then LANG), through the Windows locale id the language table
// is written in. Pure functions except UserLocaleName; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The locale id of a POSIX locale name such as "de_DE.UTF-8@euro": the
// codeset and modifier are ignored, a bare language ("de") stands for its
// default territory, "-" may stand for "_". Ids are known for the
// territories of the languages the launcher has; any other name ("C",
// "en_US", "de_BE") gives 0.
uint32_t LocaleIdOfName(std::string_view localeName);

// The languageType index of a locale id, 0 ("en") for an id not listed.
// Going through the ids keeps the table's choice of territories as it is:
// zh_SG counts as Traditional Chinese, ar_SA and fr_CA as English.
int LanguageTypeOfLocaleId(uint32_t localeId);

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
// empty when none is.
std::string UserLocaleName();

// LanguageTypeOfLocaleId(LocaleIdOfName(UserLocaleName())).
int UserDefaultLanguageType();
