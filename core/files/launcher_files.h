// The names of the launcher's own files beside it, and of the game's
// program. Constant data; any thread.
#pragma once

#include <array>
#include <string_view>

#include "core/fonts/font_tables.h"

inline constexpr std::string_view kLauncherExeName = "launcher.exe";
// The copy that performs the hand-over while the launcher ends.
inline constexpr std::string_view kLauncherTempExeName = "launcher_temp.exe";
inline constexpr std::string_view kSkinPackageName = "resources.zip";
inline constexpr std::string_view kGameExeName = "QUIL.exe";

// The files the launcher's map covers besides the program and the web-view
// folder, in the order they are hashed.
inline constexpr std::array<std::string_view, 6> kLauncherDataFiles = {
    kSkinPackageName, FontFiles[2], FontFiles[3], FontFiles[0], FontFiles[1], FontFiles[4]};
