#include "core/fonts/font_installer.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "core/files/file_write.h"
#include "core/files/folder_tree.h"
#include "core/files/path_text.h"
#include "core/fonts/font_tables.h"
#include "core/fonts/kit_font_faces.h"
#include "core/settings/registry_values.h"
#include "platform/font_registry.h"

namespace {

bool CanOpenForReading(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The launcher's family names resolve to the families of the files it
// ships (installing runs once per process).
void AliasFamilies(const FontPlaces& places) {
  std::vector<FontFamilyAlias> aliases;
  for (size_t i = 0; i < kFontCount; ++i) {
    const std::optional<EmbeddedFont> font = places.findFont(FontResourceIds[i]);
    if (font && FontFamilies[i] != font->family) {
      aliases.push_back({std::string(FontFamilies[i]), font->family, font->bold});
    }
  }
  AddFontFamilyAliases(aliases);
}

void SetFacesAndAntiAlias(const CommandLineValues& commandLine) {
  std::array<std::string, 6>& faces = KitFontFaces();
  faces[kSystemRegularFace] = FontFamilies[2];
  faces[kSystemRegularFace + 1] = FontFamilies[3];
  faces[kSystemRegularFace + 2] = FontFamilies[2];
  SetButtonFontFaces();
  TextAntiAlias() = !commandLine.hasTextOption || commandLine.textOption == "text_anti_alias" ||
                    commandLine.textOption == "taa";
}

}  // namespace

FontPlaces DefaultFontPlaces() {
  FontPlaces places;
  places.folders = DefaultUpdatePlaces();
  return places;
}

int InstallFonts(KeyStore* store, const FontPlaces& places, const CommandLineValues& commandLine) {
  const std::string& folder = places.folders.fontFolder;
  if (folder.empty()) return 0;
  if (!DirectoryExists(folder)) CreateDirectoryTree(folder);
  for (size_t i = 0; i < kFontCount; ++i) {
    const std::string target = JoinPath(folder, FontFiles[i]);
    if (!CanOpenForReading(target)) {
      const std::optional<EmbeddedFont> font = places.findFont(FontResourceIds[i]);
      if (!font) return 0;
      // Written whole or not at all, so fontconfig never meets half a font.
      const std::string_view bytes(reinterpret_cast<const char*>(font->bytes.data()),
                                   font->bytes.size());
      if (!WriteTextFile(target, bytes)) return 0;
    }
    if (WriteHklmString(store, kFontRegistryKey, "", FontRegistryNames[i], FontFiles[i]) < 0) {
      return 0;
    }
    AddFontFileToProcess(target);
  }
  // Other programs see the folder's new files through fontconfig's own
  // check of the folder's time stamp.
  for (const std::string& updated : ApplyPendingFontUpdate(places.folders)) {
    AddFontFileToProcess(updated);
  }
  AliasFamilies(places);
  SetFacesAndAntiAlias(commandLine);
  return 1;
}

int InstallFonts(KeyStore* store) {
  return InstallFonts(store, DefaultFontPlaces(), CommandLine());
}

void UninstallFonts(KeyStore* store, const FontPlaces& places) {
  if (store != nullptr) {
    for (const std::string_view name : FontRegistryNames) {
      store->DeleteValue(std::string(kFontRegistryKey), std::string(name));
    }
  }
  // No font-change broadcast: the launcher is about to end, and other
  // programs notice the folder change through fontconfig.
  if (places.folders.fontFolder.empty()) return;
  for (const std::string_view file : FontFiles) {
    const std::string path = JoinPath(places.folders.fontFolder, file);
    if (CanOpenForReading(path)) unlink(path.c_str());
  }
}

void UninstallFonts(KeyStore* store) { UninstallFonts(store, DefaultFontPlaces()); }
