// How core code reads a language text by its key. The language table
// belongs to the window kit, above this layer; it installs its lookup here
// once at start-up, before the threads start, and both threads read through
// it afterwards. Tests install their own.
#pragma once

#include <functional>
#include <string>

using LanguageLookup = std::function<std::string(const std::string& key)>;

// The installed lookup; empty until the window kit sets it.
LanguageLookup& LanguageTextLookup();

// The text of key through the installed lookup, or the key itself while
// none is installed, so a missing table shows which text was meant.
std::string LanguageText(const std::string& key);
