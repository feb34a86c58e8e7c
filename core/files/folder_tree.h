// Folder trees: existence, creation and deletion. Deletion never follows a
// symbolic link, so a link planted below a folder cannot delete anything
// outside it. Any thread; concurrent work on one tree is not coordinated.
#pragma once

#include <string_view>

// True when the path names a folder (a link to a folder counts).
bool DirectoryExists(std::string_view path);

// Creates every missing folder along the path. Individual failures (an
// existing folder, no right) are ignored, and callers test the outcome
// with DirectoryExists; false only for an empty path.
bool CreateDirectoryTree(std::string_view path);

// Deletes everything below the folder, read-only files included, then the
// folder itself when everything below it went. Entries that cannot be
// deleted stay, the rest is still deleted. A symbolic link, also the path
// itself, is removed as a link and never entered. A file system root ("/")
// is refused.
void DeleteDirectoryTree(std::string_view path);
