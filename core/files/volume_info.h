// The file system ("drive") that holds a path, and its space. A path that
// does not exist yet is answered for its nearest existing ancestor;
// relative paths start at the working folder. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The mount point of the file system holding the path (for example "/" or
// "/home"), as shown to the player in a disk-space notice; empty when no
// ancestor can be examined.
std::string DriveOfPath(std::string_view path);

// Total bytes and bytes available to the calling user of the file system
// holding the path. False, outputs untouched, for an empty path or when no
// ancestor can be examined.
bool GetDiskSpace(std::string_view path, uint64_t& total, uint64_t& available);
