/*
 * Connects the launcher's fonts to fontconfig's current configuration for this process. Font files
 * are added to its application set, while aliases are turned into an in-memory XML rule document
 * that fontconfig parses as if it were a configuration file. Failure comes back as false or an
 * empty path.
 */
#include "platform/font_registry.h"

#include <fontconfig/fontconfig.h>

#include "platform/xdg_folders.h"

namespace {

// The pointer borrows from text, which must outlive the fontconfig call.
const FcChar8* Text(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string UserFontFolder() {
  const std::string data = DataHomeFolder();
  // An empty data folder must stay empty; appending to it would name "/fonts" at the file system
  // root.
  return data.empty() ? std::string() : data + "/fonts";
}

bool AddFontFileToProcess(const std::string& path) {
  FcConfig* config = FcConfigGetCurrent();
  return config != nullptr && FcConfigAppFontAddFile(config, Text(path)) == FcTrue;
}

bool AddFontFamilyAliases(const std::vector<FontFamilyAlias>& aliases) {
  std::string rules =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
      "<fontconfig>\n";
  for (const FontFamilyAlias& alias : aliases) {
    rules += "<match target=\"pattern\"><test name=\"family\"><string>" + XmlEscaped(alias.name) +
             "</string></test><edit name=\"family\" mode=\"append\" binding=\"same\"><string>" +
             XmlEscaped(alias.family) + "</string></edit>";
    // Assign replaces whatever weight the request carried.
    if (alias.bold) rules += "<edit name=\"weight\" mode=\"assign\"><const>bold</const></edit>";
    rules += "</match>\n";
  }
  rules += "</fontconfig>\n";
  FcConfig* config = FcConfigGetCurrent();
  return config != nullptr &&
         FcConfigParseAndLoadFromMemory(config, Text(rules), FcFalse) == FcTrue;
}
