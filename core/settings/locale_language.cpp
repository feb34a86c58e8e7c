/*
 * Turns the user's locale name into the launcher's language index by two table lookups, name to
 * Windows locale id and id to index. UserDefaultLanguageType chains the steps, and 0 passes
 * through them as "unknown": an empty or unlisted name gives id 0, which matches no entry and so
 * gives index 0. The tables are constant and nothing is cached, so each call reads the environment
 * again.
 */
#include "core/settings/locale_language.h"

#include <cstdlib>

namespace {

// LocaleIdOfName folds its input and then compares exactly, so language must be written in lower
// case and territory in upper case or the entry can never match.
struct LocaleIdEntry {
  std::string_view language;
  std::string_view territory;
  uint32_t id;
};

// Windows locale ids of the territories that matter here. The first entry of
// a language is its default territory, used for a bare language name.
constexpr LocaleIdEntry kLocaleIds[] = {
    {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"ja", "JP", 0x0411}, {"ko", "KR", 0x0412}, {"vi", "VN", 0x042A},
    {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C}, {"fr", "MC", 0x180C}, {"id", "ID", 0x0421}, {"it", "IT", 0x0410},
    {"it", "CH", 0x0810}, {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"es", "GT", 0x100A},
    {"es", "CR", 0x140A}, {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A}, {"es", "VE", 0x200A},
    {"es", "CO", 0x240A}, {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A}, {"es", "EC", 0x300A},
    {"es", "CL", 0x340A}, {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A}, {"es", "BO", 0x400A},
    {"es", "SV", 0x440A}, {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A}, {"es", "PR", 0x500A},
    {"es", "US", 0x540A}, {"tr", "TR", 0x041F}, {"th", "TH", 0x041E}, {"pt", "BR", 0x0416},
    {"pt", "PT", 0x0816}, {"ar", "SA", 0x0401}, {"ar", "IQ", 0x0801}, {"ar", "EG", 0x0C01},
    {"ar", "LY", 0x1001}, {"ar", "DZ", 0x1401}, {"ar", "MA", 0x1801}, {"ar", "TN", 0x1C01},
    {"ar", "OM", 0x2001}, {"ar", "YE", 0x2401}, {"ar", "SY", 0x2801}, {"ar", "JO", 0x2C01},
    {"ar", "LB", 0x3001}, {"ar", "KW", 0x3401}, {"ar", "AE", 0x3801}, {"ar", "BH", 0x3C01},
    {"ar", "QA", 0x4001}, {"ru", "RU", 0x0419}, {"de", "DE", 0x0407}, {"de", "CH", 0x0807},
    {"de", "AT", 0x0C07}, {"de", "LU", 0x1007}, {"de", "LI", 0x1407}, {"pl", "PL", 0x0415},
    {"ms", "MY", 0x043E}, {"ms", "BN", 0x083E},
};

// Several ids may share a languageType. An id known to kLocaleIds but left out here falls to 0, as
// 0x2001 (ar_OM) and 0x080C (fr_BE) do. Ids above 0xFFFF, such as 0x20804, are not in kLocaleIds
// and match only when passed straight to LanguageTypeOfLocaleId.
struct LanguageOfId {
  uint32_t id;
  int languageType;
};

// The language table; Spanish, a range, is tested by IsSpanish.
constexpr LanguageOfId kLanguageOfId[] = {
    {0x0804, 1},  {0x20804, 1}, {0x0411, 2},  {0x0412, 3},  {0x0404, 4},   {0x0C04, 4},
    {0x1004, 4},  {0x1404, 4},  {0x30404, 4}, {0x042A, 5},  {0x040C, 6},   {0x0421, 7},
    {0x0410, 8},  {0x0810, 8},  {0x041F, 10}, {0x041E, 11}, {0x0416, 12},  {0x0816, 12},
    {0x0801, 13}, {0x0C01, 13}, {0x1001, 13}, {0x1401, 13}, {0x1801, 13},  {0x2C01, 13},
    {0x3001, 13}, {0x3401, 13}, {0x3801, 13}, {0x3C01, 13}, {0x0419, 14},  {0x0407, 15},
    {0x0807, 15}, {0x0C07, 15}, {0x1007, 15}, {0x1407, 15}, {0x10407, 15}, {0x0415, 16},
    {0x043E, 17}, {0x083E, 17},
};

bool IsSpanish(uint32_t id) {
  // 0x040A, 0x080A, ... 0x500A: sublanguages 1 to 20 of Spanish.
  const uint32_t sublanguage = id >> 10;
  // The low 10 bits hold the primary language, the rest the sublanguage. 0x080A (es_MX) splits
  // into 0x0A and 2 and is accepted; 0x540A (es_US) gives sublanguage 21 and is not.
  return (id & 0x3FF) == 0x0A && sublanguage >= 1 && sublanguage <= 20;
}

// ASCII only and independent of the C locale, unlike std::tolower; other bytes pass through
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

uint32_t LocaleIdOfName(std::string_view localeName) {
  const size_t end = localeName.find_first_of(".@");
  if (end != std::string_view::npos) localeName = localeName.substr(0, end);
  // "pt-br.UTF-8" is by now "pt-br" and splits into "pt" and "BR", giving 0x0416. All that follows
  // the first separator is the territory, so "zh-Hans-CN" looks for "HANS-CN" and ends at 0.
  const size_t separator = localeName.find_first_of("_-");
  std::string language(localeName.substr(0, separator));
  std::string territory;
  if (separator != std::string_view::npos) territory = localeName.substr(separator + 1);
  for (char& c : language) c = Lower(c);
  for (char& c : territory) c = Upper(c);
  if (language.empty()) return 0;
  for (const LocaleIdEntry& entry : kLocaleIds) {
    if (entry.language != language) continue;
    // A territory that is named but not listed never takes the default; only an empty one does, as
    // in "es" or "es_", which give 0x0C0A.
    if (territory.empty() || entry.territory == territory) return entry.id;
  }
  return 0;
}

int LanguageTypeOfLocaleId(uint32_t localeId) {
  // Index 9 comes only from this test, as kLanguageOfId has no Spanish entry.
  if (IsSpanish(localeId)) return 9;
  for (const LanguageOfId& entry : kLanguageOfId) {
    if (entry.id == localeId) return entry.languageType;
  }
  return 0;
}

std::string UserLocaleName() {
  // The first non-empty variable wins even if its locale is unlisted: LC_ALL=C with LANG=de_DE
  // yields "C" and so index 0.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

int UserDefaultLanguageType() { return LanguageTypeOfLocaleId(LocaleIdOfName(UserLocaleName())); }
