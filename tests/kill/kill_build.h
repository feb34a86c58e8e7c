// The build a kill run updates through: versions of a game and of the
// launcher's own files, each a deterministic function of its number, and
// their static tree for a web server (maps, patch lists, patches, the
// gate's reply). Version 1 is what the folders start with; each later one
// leads from the one before it by whole files, patches (one of them large,
// with its changes spread through it), files the game reads under another
// name, and the launcher's program, web-view files and font that wait for
// the hand-over.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace killtest {

namespace fs = std::filesystem;
using FileSet = std::map<std::string, std::string>;

struct KillBuildSizes {
  size_t patched = 24 << 20;  // the large file that comes as a patch
  size_t whole = 6 << 20;     // the large file that comes whole
};

struct BuildVersion {
  int number = 0;
  std::string game;      // game map version, "20001_0_<n>"
  std::string launcher;  // launcher map version, "2.0.<n>"
  FileSet gameFiles;
  FileSet launcherFiles;
  FileSet gamePatches;  // name -> patch from the version before
};

// The names the game's files are read under on disk, as the launcher maps them.
const std::map<std::string, std::string>& RenamedGameFiles();

// program is the real launcher's bytes; its copy in each version carries a
// tail that tells the versions apart. With from, the patches that lead
// from it.
BuildVersion MakeVersion(int number, const KillBuildSizes& sizes, const std::string& program,
                         const BuildVersion* from = nullptr);

// The bytes an update from the version before fetches when nothing goes
// wrong: the changed files (whole or as patches), both maps and patch lists.
size_t UpdateBytes(const BuildVersion& from, const BuildVersion& to);

// Writes to's tree into folder: "cdn/" with maps, files and patch lists.
void WriteServedTree(const BuildVersion& from, const BuildVersion& to, const fs::path& folder);

// Puts version in a launcher folder and a game folder as if installed.
void InstallVersion(const BuildVersion& version, const fs::path& launcher, const fs::path& game);

}  // namespace killtest
