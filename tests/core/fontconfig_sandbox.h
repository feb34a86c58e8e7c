// A fontconfig setup for one test: the system's font folders and rules,
// the user folders of a scratch home, and caches written only below that
// home. Without it a test run as root would leave caches of its scratch
// folders in the system's cache folder. Point FONTCONFIG_FILE at file().
#pragma once

#include <fstream>
#include <string>

namespace coretest {

inline std::string WriteFontconfigSandbox(const std::string& folder) {
  const std::string file = folder + "/fonts.conf";
  std::ofstream(file, std::ios::trunc)
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         "<fontconfig>\n"
         "  <dir>/usr/share/fonts</dir>\n"
         "  <dir prefix=\"xdg\">fonts</dir>\n"
         "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
         // The first writable cache folder takes new caches; the system's
         // is still read.
         "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
         "  <cachedir>/var/cache/fontconfig</cachedir>\n"
         "</fontconfig>\n";
  return file;
}

}  // namespace coretest
