#include "core/startup/leftover_sweep.h"

#include <unistd.h>

#include <string_view>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/files/folder_listing.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/files/work_files.h"
#include "core/settings/autostart_entry.h"
#include "core/startup/pending_updates.h"
#include "core/versions/version_file_names.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool IsPatchFile(std::string_view path) {
  return path.ends_with(".patch") || path.ends_with(".nvdiff");
}

// Once both maps are committed and no apply list is left, no update is in
// progress, and the patch files in the update folder belong to one that
// is over. Pre-downloaded files wait for a later version and stay.
void RemoveFilesOfCommittedUpdates(const LeftoverPlaces& places) {
  if (places.gameFolder.empty()) return;
  const std::string gameTmpMap = JoinPath(places.gameFolder, kTmpGameMapName);
  if (Exists(gameTmpMap)) return;
  const std::string applyList = JoinPath(places.updateFolder, kApplyListName);
  // The list outlives its map only when a run ended between the two.
  unlink(applyList.c_str());
  if (Exists(JoinPath(places.launcherFolder, kTmpLauncherMapName))) return;
  std::vector<std::string> files;
  ListFilesRecursive(places.updateFolder, files, {std::string(kPreDownloadFolderName)});
  for (const std::string& file : files) {
    if (IsPatchFile(file)) unlink(file.c_str());
  }
}

}  // namespace

LeftoverPlaces DefaultLeftoverPlaces() {
  LeftoverPlaces places;
  places.launcherFolder = std::string(kBaseFolder);
  places.updateFolder = UpdateFolder();
  // Only the launcher's own font folder: the rest of the user's is theirs.
  places.fontFolder = DefaultUpdatePlaces().fontFolder;
  places.gameFolder = NormalizeDirPath(LauncherContext::Instance().settings.Get().gamePath, false);
  places.autostartFolder = AutostartFolder();
  return places;
}

void SweepLeftovers(const LeftoverPlaces& places) {
  SweepWorkFiles(places.launcherFolder, false);
  SweepWorkFiles(JoinPath(places.launcherFolder, kSaveFolderName), false);
  SweepWorkFiles(JoinPath(places.launcherFolder, kExceptionFolderName), false);
  SweepWorkFiles(JoinPath(places.launcherFolder, kWebRuntimeFolderName), true);
  SweepWorkFiles(places.updateFolder, true);
  if (!places.fontFolder.empty()) SweepWorkFiles(places.fontFolder, true);
  if (!places.autostartFolder.empty()) SweepWorkFiles(places.autostartFolder, false);
  if (!places.gameFolder.empty()) SweepWorkFiles(places.gameFolder, true);
  // The helper deletes its program as it ends; one killed before leaves it.
  // Only the launcher starts it, and only as it ends, so none runs now.
  unlink(JoinPath(places.launcherFolder, kLauncherTempExeName).c_str());
  RemoveFilesOfCommittedUpdates(places);
}
