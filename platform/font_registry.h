// The user's font folder and fontconfig: fonts the launcher puts in the
// folder are seen by every program of the user, added to this process's
// font set at once, and the launcher's family names are aliased to the
// families of the files it ships. Call from one thread at a time (the UI
// thread at start, the helper process); fontconfig's own locking covers
// readers elsewhere.
#pragma once

#include <string>
#include <vector>

// $XDG_DATA_HOME/fonts (default ~/.local/share/fonts); empty without a
// home folder.
std::string UserFontFolder();

// Adds the file to this process's application font set; false when
// fontconfig refuses it (no font, unreadable).
bool AddFontFileToProcess(const std::string& path);

// A family name the launcher asks for, answered by a family that exists.
// The real family is tried right after the name, so a font that really
// carries the name still wins; bold also asks for the bold weight.
struct FontFamilyAlias {
  std::string name;
  std::string family;
  bool bold = false;
};

// Adds the aliases to this process's fontconfig rules.
bool AddFontFamilyAliases(const std::vector<FontFamilyAlias>& aliases);
