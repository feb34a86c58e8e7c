/*
 * Finds the user's home, configuration and data folders from the environment, with the password
 * database as the last source for home; the result is empty when no source gives an absolute path.
 */
#include "platform/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, so the fallback applies.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string UnderHome(const char* variable, const char* fallback) {
  std::string folder = AbsoluteVariable(variable);
  if (!folder.empty()) return folder;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + fallback;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // Copied into a string because pw_dir points into the local buffer.
    home = found->pw_dir;
  }
  return home;
}

std::string ConfigHomeFolder() { return UnderHome("XDG_CONFIG_HOME", "/.config"); }

std::string DataHomeFolder() { return UnderHome("XDG_DATA_HOME", "/.local/share"); }
