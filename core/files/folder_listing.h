// Folder listings in byte order of the entry names, so results do not
// depend on the file system; below the named folder, symbolic links are
// listed as files and never entered. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Appends JoinPath(folder, name) of every file below dir: a folder's own
// files first, then each subfolder's, depth-first. Folders whose bare name
// is in excluded are not entered at any depth (exact comparison). Work
// files (work_files.h) are left out: they are never content. Returns
// the list's size, or -1 with the list untouched when dir cannot be listed.
int ListFilesRecursive(std::string_view dir, std::vector<std::string>& files,
                       const std::vector<std::string>& excluded);

// Replaces names with the bare names of the folders directly in dir.
// Returns their count, or -1 (names empty) when dir cannot be listed.
int ListSubfolders(std::string_view dir, std::vector<std::string>& names);
