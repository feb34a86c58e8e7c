/*
 * Loads version texts and maps from the launcher, game and pre-download folders and answers
 * questions about them. The loaders fill shared values that the comparisons read later, so they
 * must run first. The pre-download checks work from the preDownloadFolders list, which StartWorker
 * fills, and not from a fresh look at the disk.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/files/file_read.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/versions/pre_download_folder.h"
#include "core/versions/version_file_names.h"
#include "core/versions/version_map_io.h"
#include "core/versions/version_text.h"

namespace {

constexpr const char kLocalGameKey[] = "_local_game_version_";
constexpr const char kLocalPreDownloadKey[] = "_local_predownload_version_";

// A file in the game folder; empty without a game folder, so that nothing
// is looked up at the file system root.
std::string GameFile(const LauncherContext& context, std::string_view name) {
  const std::string gamePath = context.settings.Get().gamePath;
  return gamePath.empty() ? std::string() : JoinPath(gamePath, name);
}

// Non-blocking, so a FIFO planted under the name cannot hang the caller.
bool CanOpenForReading(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // Directories also open read-only, so the type is checked on the open descriptor; a failed fstat
  // counts as not readable.
  const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return isFile;
}

}  // namespace

VersionMap& LauncherContext::ResetVersionMap(const std::string& key) {
  // Indexing creates a missing entry, so the returned reference is valid for a key seen for the
  // first time.
  VersionMap& map = versionMaps[key];
  map.clear();
  return map;
}

void LauncherContext::LoadLauncherVersion() {
  launcherVersion.Set(ReadVersionField(JoinPath(kBaseFolder, kLauncherMapName), "1.0.0"));
}

void LauncherContext::LoadLocalGameVersion() {
  const std::string version = ReadVersionField(GameFile(*this, kGameMapName), std::string());
  localGameVersion.Set(version);
  // The remote version starts equal to the local one, so GameVersionChanged stays false until a
  // different remote version is stored.
  remoteGameVersion.Set(version);
  displayGameVersion.Set(version.empty() ? std::string() : FormatDisplayVersion(version));
}

bool LauncherContext::GameVersionChanged() const {
  const std::string local = localGameVersion.Get();
  const std::string remote = remoteGameVersion.Get();
  return !local.empty() && !remote.empty() && local != remote;
}

bool LauncherContext::LoadLocalGameVersionMap() {
  std::string errors;
  return LoadVersionMapFile(GameFile(*this, kGameMapName), versionMaps[kLocalGameKey], errors);
}

bool LauncherContext::HasTmpVersionMap() const {
  return CanOpenForReading(GameFile(*this, kTmpGameMapName));
}

// Returns -1 when no pre-download version is known, 0 when the folder's map carries exactly that
// version, and 1 when the folder is unlisted or its map is missing, unparsable or of another
// version.
int LauncherContext::CheckPreDownloadComplete() {
  const std::string version = preDownloadVersion.Get();
  if (version.empty()) return -1;
  if (std::find(preDownloadFolders.begin(), preDownloadFolders.end(), version) ==
      preDownloadFolders.end()) {
    return 1;
  }
  VersionMap& map = versionMaps[kLocalPreDownloadKey];
  // Emptied before the file is read, so a failed read cannot leave the entries of an earlier check
  // behind.
  map.clear();
  std::string folder;
  if (!PreDownloadFolderOf(version, folder)) return 1;
  std::string text;
  std::string errors;
  if (!ReadTextFile(JoinPath(folder, kPreDownloadMapName), text) ||
      !ParseVersionMap(text, map, errors)) {
    return 1;
  }
  return VersionOfMap(map) == version ? 0 : 1;
}

// Returns the number of folders kept, or -1 or -2 when the installed version is empty or cannot be
// parsed; in those two cases nothing is deleted and the list stays unchanged.
int LauncherContext::RemoveObsoletePreDownloads() {
  if (preDownloadFolders.empty()) return 0;
  const std::string installed = localGameVersion.Get();
  if (installed.empty()) return -1;
  std::tuple<int32_t, int32_t, int32_t> installedRank;
  {
    auto& [major, middle, minor] = installedRank;
    if (!ParseVersion(installed, major, middle, minor)) return -2;
  }

  std::vector<std::string> kept;
  for (const std::string& name : preDownloadFolders) {
    // Only a name that is a plain version text names a folder we delete;
    // anything else is forgotten and left alone on disk.
    std::string folder;
    if (!PreDownloadFolderOf(name, folder)) continue;
    std::tuple<int32_t, int32_t, int32_t> rank;
    auto& [major, middle, minor] = rank;
    if (!ParseVersion(name, major, middle, minor)) continue;
    // Tuples compare part by part as numbers. With 1.2.0 installed, 1.1.9 and 1.2.0 are deleted
    // while 1.10.0 is kept, which a text comparison would get wrong.
    if (rank <= installedRank) {
      DeleteDirectoryTree(folder);
    } else {
      kept.push_back(name);
    }
  }
  preDownloadFolders = std::move(kept);
  return static_cast<int>(preDownloadFolders.size());
}

bool LauncherContext::PreDownloadInProgress() const {
  std::string folder;
  return PreDownloadFolderOf(preDownloadVersion.Get(), folder) &&
         CanOpenForReading(JoinPath(folder, kTmpPreDownloadMapName));
}
