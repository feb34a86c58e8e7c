// The build the demo's content service serves: three versions of a small
// game (the fake game as its executable) and of the launcher's own files,
// each version in a folder of its own with its maps, patch lists and
// patches. Generated deterministically; one writer per folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DemoVersion {
  std::string game;      // folder name and game map version, "10077_0_1"
  std::string launcher;  // launcher map version, "1.0.1"
};

// Oldest first; each version's patches lead from the one before it.
const std::vector<DemoVersion>& DemoVersions();

// The index of game in DemoVersions(), or -1.
int DemoVersionIndex(const std::string& game);

struct DemoBuildOptions {
  uint64_t dataBytes = 200ull << 20;  // the game's data files together
  std::string gameExe;                // the program served as the game's executable
};

// Writes folder/<game version>/ for every version unless the folder
// already holds a build made with the same options. Files the same in two
// versions are hard links of one file. generated tells whether it wrote
// anything; false with error set when a step fails.
bool EnsureDemoBuild(const std::string& folder, const DemoBuildOptions& options, bool& generated,
                     std::string& error);
