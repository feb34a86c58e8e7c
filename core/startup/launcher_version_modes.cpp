#include "core/startup/launcher_version_modes.h"

#include <json/value.h>

#include <string_view>
#include <vector>

#include "core/files/folder_listing.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/md5.h"
#include "core/files/path_text.h"
#include "core/text/json_text.h"
#include "core/versions/version_file_names.h"

namespace {

// "./cef/x" is named "cef/x" in the map.
std::string EntryName(std::string_view path) {
  if (path.substr(0, 2) == "./") path.remove_prefix(2);
  return std::string(path);
}

void AddFile(const std::string& path, Json::Value& list) {
  std::string md5;
  int64_t size = 0;
  if (!FileMd5Hex(path, md5, size)) return;  // a file that does not open is left out
  Json::Value entry(Json::objectValue);
  entry["md5"] = md5;
  entry["size"] = Json::Int64{size};
  list[EntryName(path)] = entry;
}

void WriteVersionMap(const std::string& version, const std::vector<std::string>& files,
                     std::string_view target) {
  Json::Value list(Json::objectValue);
  for (const std::string& file : files) AddFile(file, list);
  Json::Value document(Json::objectValue);
  document["version"] = version.empty() ? std::string("1.0.0") : version;
  document["list"] = list;
  WriteJsonFile(document, target);
}

}  // namespace

void MakeLauncherVersionMap(const std::string& version) {
  std::vector<std::string> files;
  files.push_back(JoinPath(kBaseFolder, kLauncherExeName));
  for (std::string_view name : kLauncherDataFiles) files.push_back(JoinPath(kBaseFolder, name));
  ListFilesRecursive(JoinPath(kBaseFolder, kWebRuntimeFolderName), files, {});
  WriteVersionMap(version, files, JoinPath(kBaseFolder, kLauncherMapName));
}

void MakeDependenceVersionMap(const std::string& version) {
  std::vector<std::string> files;
  ListFilesRecursive(JoinPath(kBaseFolder, kDependenceFolderName), files, {});
  WriteVersionMap(version, files, JoinPath(kBaseFolder, kDependenceMapName));
}
