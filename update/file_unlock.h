// Freeing a game file that other programs keep busy, as the game apply does
// once per apply: the holders are named, and ended only when every one of
// them runs from inside the game folder. Worker thread (it may wait for the
// holders to end).
#pragma once

#include <chrono>
#include <string>

inline constexpr std::chrono::milliseconds kUnlockWait{3000};

// Appends the holders' names to lockerNames (", " between names) in every
// case. Ends them (SIGTERM, then up to wait for them to go) only when there
// is at least one, each runs from inside folder, none is this process, all
// belong to this user and folder is no file system root. True when they
// were ended.
bool UnlockByRestartManager(const std::string& file, const std::string& folder,
                            std::string& lockerNames, std::chrono::milliseconds wait = kUnlockWait);
