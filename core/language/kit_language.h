// The language of the loaded language file and the load of that file from
// the skin package or from disk. Loads run on the UI thread; the code is
// read from both threads.
#pragma once

#include <string>

#include "core/context/shared_value.h"

// "zh_CN" until the window kit starts with the settings' language.
SharedValue<std::string>& KitLanguageCode();

// "resources/lang/" + code + ".ini".
std::string LanguageFilePath(const std::string& code);

// Loads the language file of code into LanguageStrings: from the skin
// package when one is open, where a missing entry loads nothing and the
// current texts stay; with no package, from disk. True when a file was
// loaded.
bool LoadLanguageFile(const std::string& code);
// The same for a language file named by its resource path.
bool LoadLanguageFileAt(const std::string& path);
