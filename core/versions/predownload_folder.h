// Where the files of a pre-downloaded version live: the folder named by
// the version text inside "update/predownload". Pure functions, any thread.
#pragma once

#include <string>

inline constexpr const char kPreDownloadMapName[] = "predownload_version_map.txt";
inline constexpr const char kTmpPreDownloadMapName[] = "tmp_predownload_version_map.txt";

// "./update/predownload/<version>". Version texts come from the servers,
// so anything but three decimal numbers joined by "_" gives false and
// leaves folder untouched.
bool PreDownloadFolderOf(const std::string& version, std::string& folder);
