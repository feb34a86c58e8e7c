// The "make_version" and "make_dependence_version" modes: a version map of
// the launcher's own files (or of "dependence/") written into the launcher
// folder. Run from the entry point before any thread starts.
#pragma once

#include <string>

// Writes ./launcher_version_map.txt from launcher.exe, resources.zip, the
// font files and everything under cef/; missing files are left out.
void MakeLauncherVersionMap(const std::string& version);

// Writes ./dependence_version_map.txt from everything under dependence/.
void MakeDependenceVersionMap(const std::string& version);
