// The version-map keys and map files of each chain: the launcher's own
// files in the launcher folder, or the game folder of the settings. Worker
// thread (it reads the settings once per call).
#pragma once

#include <string>
#include <string_view>

#include "core/context/state.h"

struct ChainFiles {
  std::string localKey;
  std::string remoteKey;
  std::string updateKey;
  std::string patchKey;
  std::string mapPath;        // the installed map file
  std::string tmpPath;        // the remote map while an update runs
  std::string remoteMapName;  // the map's name on the content servers
};

ChainFiles ChainFilesOf(StateMode mode);

// The settings' game folder without trailing "/", so "/games/x/" and
// "/games/x" name the same files; empty when none is set or it is "/",
// and nothing of the game is then read or written.
std::string GameFolder();

// The file of the update folder under a relative name.
std::string UpdateFile(std::string_view name);

// Writes the remote map as it came, creating the folder it goes into (a
// game folder that is still to be filled); the outcome is not reported.
void WriteRemoteMapFile(const std::string& path, const std::string& text);
