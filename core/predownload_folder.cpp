/*
 * Checks a version text before joining it to the pre-download folder, so a refused text never
 * becomes part of a path.
 */
#include "core/predownload_folder.h"

#include "core/launcher_folders.h"
#include "core/path_text.h"
#include "core/safe_names.h"

bool PreDownloadFolderOf(const std::string& version, std::string& folder) {
  if (!IsVersionFolderName(version)) return false;
  folder = JoinPath(PreDownloadFolder(), version);
  return true;
}
