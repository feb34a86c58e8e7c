// The game client's process as the launcher sees it: whether it runs (its
// instance lock "_Quil_Instance_" is held, probed without taking it), the
// free instance slots, and the file deletion the repair and the apply
// use. LauncherContext's own game operations are declared with it. Any
// thread.
#pragma once

#include <string>
#include <vector>

bool IsGameRunning();

// Appends the free slots (only slot 0 exists) and returns how many
// instances run.
int CountGameInstances(std::vector<int>& freeSlots);

// Deletes the file when it can be opened for reading; a folder, a missing
// file or one without read access stays. A symbolic link is removed, not
// its target.
void DeleteFileIfExists(const std::string& path);
