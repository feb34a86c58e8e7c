// The build the demo server serves: two versions of a small game and of the
// launcher's own files, each version in a folder of its own below the root
// with its maps, patch lists and patches. Generated once, deterministically;
// any thread, one writer per root.
#pragma once

#include <string>
#include <vector>

struct DemoVersion {
  std::string game;      // folder name and game map version, "10077_0_1"
  std::string launcher;  // launcher map version, "1.0.1"
};

// Oldest first; each version's patches lead from the one before it.
const std::vector<DemoVersion>& DemoVersions();

// Writes root/<game version>/ for every version unless all of them exist.
// generated tells whether it wrote anything; false with error set when a
// step fails (the folders written so far are removed again).
bool EnsureDemoBuild(const std::string& root, bool& generated, std::string& error);
