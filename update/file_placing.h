// Putting a file from the update folder in its place, the one step the game
// and the launcher apply share: a rename when both lie on one file system,
// else a flushed copy renamed over the target and the source deleted. The
// placed file has the mode bits of the file it replaces, so a program stays
// runnable; a new game program is made runnable. Worker thread.
#pragma once

#include <cstdint>
#include <string>

struct PlaceOutcome {
  uint32_t moveError = 0;  // the rename's code; 0 when it placed the file
  uint32_t copyError = 0;  // the copy's, tried only when the rename failed
  bool placed() const { return moveError == 0 || copyError == 0; }
  uint32_t error() const { return placed() ? 0 : copyError; }
};

// Moves source over target. A target that another program keeps busy fails
// both ways with the sharing violation (32), as it would on Windows.
PlaceOutcome PlaceFile(const std::string& source, const std::string& target,
                       bool targetBusy = false);

// Copies source over target, keeping the source, with the same mode rule.
// 0 or the launcher's system error code.
uint32_t CopyPlacing(const std::string& source, const std::string& target, bool targetBusy = false);
