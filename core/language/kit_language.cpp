/*
 * Turns a language code into the path of its strings and loads them into the one LanguageStrings
 * instance, from the resource package or from disk.
 */
#include "core/language/kit_language.h"

#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"

SharedValue<std::string>& KitLanguageCode() {
  static SharedValue<std::string> code{std::string("zh_CN")};
  return code;
}

std::string LanguageFilePath(const std::string& code) { return "resources/lang/" + code + ".ini"; }

bool LoadLanguageFile(const std::string& code) {
  return LoadLanguageFileAt(LanguageFilePath(code));
}

bool LoadLanguageFileAt(const std::string& path) {
  // The package alone decides once it is open: an entry missing there fails the load, without a
  // second try on disk.
  if (!IsResZipOpen()) return LanguageStrings::GetInstance().LoadFromFile(path);
  std::string block;
  return ReadPackageEntry(path, block) && LanguageStrings::GetInstance().LoadFromMemory(block);
}
