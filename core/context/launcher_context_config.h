// Pieces of the start-up load that depend on where the launcher runs,
// apart so they can be checked against any folder. Pure apart from the
// file probe; any thread.
#pragma once

#include <string>
#include <string_view>

// The game folder of a first start: the executable's folder (without its
// trailing "/") when "QUIL.exe" there is a file that can be opened for
// reading, so a launcher placed inside an installed game adopts it; else
// defaultFolder.
std::string FirstStartGamePath(std::string_view executableFolder, std::string_view defaultFolder);
