// The language a first start picks from the user's locale. The locale name
// of the environment (LC_ALL, then LC_MESSAGES, then LANG) is turned into
// the Windows locale id the language table is written in, and that id into
// a languageType index, so the table's choices (which territories count)
// hold as they are. Any thread; UserLocaleName reads the environment.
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
int LanguageTypeOfLocaleId(uint32_t localeId);

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
// empty when none is.
std::string UserLocaleName();

// LanguageTypeOfLocaleId(LocaleIdOfName(UserLocaleName())).
int UserDefaultLanguageType();
