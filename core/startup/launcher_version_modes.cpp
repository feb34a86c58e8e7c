#include "core/startup/launcher_version_modes.h"

#include <json/value.h>

#include <string_view>
#include <vector>

#include "core/files/folder_listing.h"
#include "core/files/md5.h"
#include "core/text/json_text.h"

namespace {

constexpr const char* kLauncherFiles[] = {
    "launcher.exe", "resources.zip", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf",
    "LomaN.ttf",    "LomaB.ttf",     "NotoSansHans-Regular.ttf",
};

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
                     const char* target) {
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
  for (const char* name : kLauncherFiles) files.push_back(std::string("./") + name);
  ListFilesRecursive("./cef", files, {});
  WriteVersionMap(version, files, "./launcher_version_map.txt");
}

void MakeDependenceVersionMap(const std::string& version) {
  std::vector<std::string> files;
  ListFilesRecursive("./dependence", files, {});
  WriteVersionMap(version, files, "./dependence_version_map.txt");
}
