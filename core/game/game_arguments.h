// The arguments the game client gets after its own path. The game reads
// one command-line text: the md5 text of its version map (or "empty"),
// and for game versions from 10077 on, and when no version is known, the
// platform word and the slot followed by "|1". That text is split the way
// the game would split it. Pure functions, any thread.
#pragma once

#include <string>
#include <vector>

// True for an empty version and for "A_B_C" (three decimal numbers in the
// 32-bit range) with A of 10077 or more; any other text has no tail.
bool GameVersionWantsPlatformTail(const std::string& localGameVersion);

// platformWord empty means the default word "win".
std::vector<std::string> GameArguments(const std::string& argument, int slot,
                                       const std::string& localGameVersion,
                                       const std::string& platformWord);
