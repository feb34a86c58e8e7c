// Puts the launcher's five fonts in place at start-up: each file into the
// launcher's own folder below the user's font folder when it is not there, its value into the key
// store, the fonts into fontconfig; then a waiting font update, the kit's faces and its
// anti-aliasing switch. And takes them out again before a font update is handed over. UI thread
// (start-up and exit).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/startup/command_line_values.h"
#include "core/startup/pending_updates.h"
#include "platform/embedded_fonts.h"
#include "platform/key_store.h"

struct FontPlaces {
  UpdatePlaces folders;  // font, update and launcher folders
  std::function<std::optional<EmbeddedFont>(int)> findFont = FindEmbeddedFont;
};

FontPlaces DefaultFontPlaces();

// 1 when all five fonts are in place and registered (the font update then
// applied, the faces and the switch set); 0 when it stopped at a font that
// could not be written or registered, leaving the rest untouched.
int InstallFonts(KeyStore* store, const FontPlaces& places, const CommandLineValues& commandLine);
// With the default places and the process's command line.
int InstallFonts(KeyStore* store);

// Removes the five values and deletes the five files from the font folder;
// failures are ignored.
void UninstallFonts(KeyStore* store, const FontPlaces& places);
void UninstallFonts(KeyStore* store);
