// Which files other processes keep busy, for the game apply's "file in use"
// (code 32): one scan of /proc gives the files every other process runs
// from, maps, holds open or locks, and the apply asks it per file instead
// of scanning /proc for each of thousands of files. A snapshot: stale a
// moment later. Any thread.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>

class BusyFiles {
 public:
  // Scans the processes this user can see, the calling process left out.
  static BusyFiles Snapshot();

  // True when the file existed at the scan and some other process held it.
  bool Holds(const std::string& path) const;
  bool empty() const { return ids_.empty() && paths_.empty(); }

 private:
  std::set<std::pair<dev_t, ino_t>> ids_;
  std::set<std::string> paths_;  // mapped paths, for overlay file systems
};

// The same question for one file, scanning /proc now.
bool IsFileBusyNow(const std::string& path);
