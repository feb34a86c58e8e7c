// How core code reads a language text by key. The window kit, which owns
// the table, installs its lookup once before the threads start; both
// threads read through it afterwards.
#pragma once

#include <functional>
#include <string>

using LanguageLookup = std::function<std::string(const std::string& key)>;

// The installed lookup; empty until the window kit sets it.
LanguageLookup& LanguageTextLookup();

// The text of key through the installed lookup, or the key itself while
// none is installed, so a missing table shows which text was meant.
std::string LanguageText(const std::string& key);
