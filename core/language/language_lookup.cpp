#include "core/language/language_lookup.h"

LanguageLookup& LanguageTextLookup() {
  static LanguageLookup lookup;
  return lookup;
}

std::string LanguageText(const std::string& key) {
  const LanguageLookup& lookup = LanguageTextLookup();
  return lookup ? lookup(key) : key;
}
