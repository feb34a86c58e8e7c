/*
 * Builds the game's whole command line as one text, with the tail only where the version asks for
 * it, and splits it at the end.
 */
#include "core/game/game_arguments.h"

#include <charconv>

#include "core/files/safe_names.h"
#include "platform/process_launcher.h"

namespace {

constexpr int kFirstVersionWithTail = 10077;

}  // namespace

bool GameVersionWantsPlatformTail(const std::string& localGameVersion) {
  if (localGameVersion.empty()) return true;
  if (!IsVersionFolderName(localGameVersion)) return false;
  int first = 0;
  const char* begin = localGameVersion.data();
  // The check above guarantees digits within 32 bits before a "_", so neither the find nor the
  // conversion can fail.
  std::from_chars(begin, begin + localGameVersion.find('_'), first);
  return first >= kFirstVersionWithTail;
}

std::vector<std::string> GameArguments(const std::string& argument, int slot,
                                       const std::string& localGameVersion,
                                       const std::string& platformWord) {
  std::string text = argument.empty() ? "empty" : argument;
  if (GameVersionWantsPlatformTail(localGameVersion)) {
    // An empty argument, version "10077_0_1", slot 0 and no platform word give "empty win 0|1".
    text += " " + (platformWord.empty() ? std::string("win") : platformWord);
    text += " " + std::to_string(slot) + "|1";
  }
  return SplitCommandLineArguments(text);
}
