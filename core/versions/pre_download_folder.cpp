#include "core/versions/pre_download_folder.h"

#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"

bool PreDownloadFolderOf(const std::string& version, std::string& folder) {
  if (!IsVersionFolderName(version)) return false;
  folder = JoinPath(PreDownloadFolder(), version);
  return true;
}
