// What a run killed at any moment leaves behind, removed at the next
// start: the work files of copies and writes (work_files.h) in every
// folder the launcher writes, the helper's own program once it has run,
// and the patch files and apply list of an update whose map was committed
// before the run could tidy up. Nothing that an update in progress still
// needs is touched: while a temporary version map is present, its update
// resumes from what lies in the update folder. UI thread at start, once
// the instance lock is ours.
#pragma once

#include <string>

struct LeftoverPlaces {
  std::string launcherFolder;
  std::string updateFolder;
  std::string fontFolder;  // the launcher's folder in the user's font folder
  std::string gameFolder;  // empty when no game folder is set
  std::string autostartFolder;
};

// The launcher's folders, the user's font and autostart folders, and the
// game folder of the loaded settings.
LeftoverPlaces DefaultLeftoverPlaces();

void SweepLeftovers(const LeftoverPlaces& places);
