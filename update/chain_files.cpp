/*
 * Maps a chain's mode to its version map keys and file paths, and writes a map's text to disk. The
 * launcher's paths sit under kBaseFolder, while the game's follow the gamePath setting, read
 * afresh on each call. With no game folder they stay unset, and WriteRemoteMapFile does nothing
 * for an empty path.
 */
#include "update/chain_files.h"

#include "core/context/launcher_context.h"
#include "core/files/file_write.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/versions/version_file_names.h"

std::string GameFolder() {
  return NormalizeDirPath(LauncherContext::Instance().settings.Get().gamePath, false);
}

std::string UpdateFile(std::string_view name) { return JoinPath(UpdateFolder(), name); }

ChainFiles ChainFilesOf(StateMode mode) {
  ChainFiles files;
  if (mode == StateMode::LauncherFiles) {
    files.localKey = "_local_launcher_version_";
    files.remoteKey = "_remote_launcher_version_";
    // apply_update_state.cpp spells out the update and patch keys again for both modes, so they
    // must change together.
    files.updateKey = "_update_launcher_version_";
    files.patchKey = "_launcher_patch_version_";
    files.mapPath = JoinPath(kBaseFolder, kLauncherMapName);
    files.tmpPath = JoinPath(kBaseFolder, kTmpLauncherMapName);
    files.remoteMapName = kLauncherMapName;
    return files;
  }
  files.localKey = "_local_game_version_";
  files.remoteKey = "_remote_game_version_";
  files.updateKey = "_update_game_version_";
  files.patchKey = "_game_patch_version_";
  const std::string game = GameFolder();
  // remoteMapName is set either way; only the two paths need the folder.
  if (!game.empty()) {
    files.mapPath = JoinPath(game, kGameMapName);
    files.tmpPath = JoinPath(game, kTmpGameMapName);
  }
  files.remoteMapName = kGameMapName;
  return files;
}

void WriteRemoteMapFile(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  std::string folder;
  std::string name;
  if (SplitPath(path, folder, name)) CreateDirectoryTree(folder);
  WriteTextFile(path, text);
}
