#include "core/versions/apply_list.h"

#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

#include "core/files/file_read.h"
#include "core/files/safe_names.h"
#include "core/text/json_text.h"

bool ReadApplyList(const std::string& path, ApplyList& list) {
  std::string text;
  if (!ReadTextFile(path, text)) return false;
  Json::Value root;
  std::string errors;
  if (!ParseJsonText(text, root, errors) || !root.isObject()) return false;

  // Paths without the version they were applied for say nothing about the
  // version now being applied: such a list counts as empty.
  const Json::Value& version = root["version"];
  if (!version.isString()) {
    list.fileList.clear();
    return false;
  }
  list.version = version.asString();

  const Json::Value& fileList = root["fileList"];
  if (!fileList.isArray()) return false;
  std::vector<std::string> paths;
  paths.reserve(fileList.size());
  for (const Json::Value& element : fileList) {
    // The paths are removed from the update map and skipped by the apply;
    // only names that could have come from a valid map are taken.
    if (element.isArray() || element.isObject()) return false;
    std::string name = JsonTextForm(element);
    if (!IsSafeRelativePath(name)) return false;
    paths.push_back(std::move(name));
  }
  list.fileList = std::move(paths);
  return true;
}

void WriteApplyList(const std::string& path, const ApplyList& list) {
  if (list.version.empty() || list.fileList.empty()) return;
  Json::Value root(Json::objectValue);
  root["version"] = list.version;
  Json::Value& fileList = root["fileList"] = Json::Value(Json::arrayValue);
  for (const std::string& name : list.fileList) fileList.append(name);
  WriteJsonFile(root, path);
}

void StartApplyList(const std::string& path, const std::string& version) {
  if (version.empty()) return;
  Json::Value root(Json::objectValue);
  root["version"] = version;
  root["fileList"] = Json::Value(Json::arrayValue);
  WriteJsonFile(root, path);
}
