// The repair action: delete what the next game check must fetch again.
#include <cstdlib>
#include <string>

#include "core/context/launcher_context.h"
#include "core/files/folder_tree.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/game/game_process.h"
#include "core/versions/version_file_names.h"

void LauncherContext::RepairGameFiles() {
  const std::string gamePath = settings.Get().gamePath;
  if (!gamePath.empty()) {
    for (const auto& [mapName, diskName] : GetFileRenameMap()) {
      if (IsSafeRelativePath(diskName)) DeleteFileIfExists(JoinPath(gamePath, diskName));
    }
    // Without the map the next check hashes the whole folder.
    DeleteFileIfExists(JoinPath(gamePath, kGameMapName));
  }
  // The game's cache in the user's home folder (the profile folder where
  // the game runs on its home platform). Only an absolute home is trusted.
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    const std::string cache = JoinPath(home, ".kezmo");
    if (DirectoryExists(cache)) DeleteDirectoryTree(cache);
  }
  StartGameCheck(false, true);
}
