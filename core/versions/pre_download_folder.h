// Where the files of a pre-downloaded version live: the folder named by
// the version text inside "update/predownload". Pure functions, any thread.
#pragma once

#include <string>

#include "core/versions/version_file_names.h"

// "./update/predownload/<version>". Version texts come from the servers,
// so anything but three decimal numbers joined by "_" gives false and
// leaves folder untouched.
bool PreDownloadFolderOf(const std::string& version, std::string& folder);
