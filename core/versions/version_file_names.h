// The names of the version maps, the patch lists and the apply record, as
// the servers and the launcher's folders hold them. Constant data.
#pragma once

#include <string_view>

inline constexpr std::string_view kGameMapName = "version_map.txt";
inline constexpr std::string_view kTmpGameMapName = "tmp_version_map.txt";
inline constexpr std::string_view kLauncherMapName = "launcher_version_map.txt";
inline constexpr std::string_view kTmpLauncherMapName = "tmp_launcher_version_map.txt";
inline constexpr std::string_view kDependenceMapName = "dependence_version_map.txt";
inline constexpr std::string_view kPreDownloadMapName = "predownload_version_map.txt";
inline constexpr std::string_view kTmpPreDownloadMapName = "tmp_predownload_version_map.txt";

// Patches are served below "patchs/<from version>/", listed by the patch list.
inline constexpr std::string_view kPatchFolderName = "patchs";
inline constexpr std::string_view kPatchListName = "patch_list.txt";

// In the update folder: the version being applied and the files done.
inline constexpr std::string_view kApplyListName = "apply_list.txt";
