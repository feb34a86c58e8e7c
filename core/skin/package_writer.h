// Packs a folder tree into a ZIP whose bytes depend only on the files'
// names and contents: entries sorted by name, fixed dates and attributes.
// The build uses it for the built-in skin package. Any thread.
#pragma once

#include <string>
#include <string_view>

// Packs every regular file below folder (symbolic links and names that
// begin with "." are left out) into a ZIP at output, each entry named
// prefix + "/" + its "/"-separated path below folder. The archive is
// written beside output and renamed over it, so a failed pack leaves the
// old file. False with error set when a file cannot be read or the
// archive cannot be written.
bool PackFolder(std::string_view folder, std::string_view prefix, std::string_view output,
                std::string& error);
