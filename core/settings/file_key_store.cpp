#include "core/settings/file_key_store.h"

#include <json/value.h>
#include <unistd.h>

#include "core/files/file_read.h"
#include "core/files/folder_tree.h"
#include "core/files/path_text.h"
#include "core/settings/autostart_entry.h"
#include "core/settings/registry_values.h"
#include "core/settings/save_file_names.h"
#include "core/text/json_text.h"
#include "platform/xdg_folders.h"

namespace {

bool IsAutostartValue(const std::string& key, const std::string& valueName) {
  return valueName == kAutostartValueName && (key == kAutostartKey || key == kAutostartFallbackKey);
}

// The stored document; an unreadable or foreign file reads as empty, so a
// damaged store heals on the next write instead of blocking every one.
Json::Value Load(const std::string& path) {
  std::string text;
  Json::Value root;
  std::string errors;
  if (!ReadTextFile(path, text) || !ParseJsonText(text, root, errors) || !root.isObject()) {
    return Json::Value(Json::objectValue);
  }
  return root;
}

std::string FolderOf(const std::string& path) {
  std::string folder;
  std::string name;
  return SplitPath(path, folder, name) ? folder : std::string(".");
}

}  // namespace

FileKeyStore::FileKeyStore(std::string storePath, std::string autostartFolder)
    : storePath_(std::move(storePath)), autostartFolder_(std::move(autostartFolder)) {}

std::unique_ptr<FileKeyStore> FileKeyStore::ForUser() {
  const std::string config = ConfigHomeFolder();
  const std::string folder = config.empty() ? std::string() : JoinPath(config, "zeb-launcher");
  return std::make_unique<FileKeyStore>(
      folder.empty() ? std::string() : JoinPath(folder, kKeyStoreFileName), AutostartFolder());
}

bool FileKeyStore::CanWrite(const std::string& /*key*/) {
  if (storePath_.empty()) return false;
  const std::string folder = FolderOf(storePath_);
  if (!DirectoryExists(folder)) CreateDirectoryTree(folder);
  return DirectoryExists(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::string> FileKeyStore::ReadString(const std::string& key,
                                                    const std::string& valueName) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Json::Value root = Load(storePath_);
  const Json::Value* keyValues = root.find(key.data(), key.data() + key.size());
  if (keyValues == nullptr || !keyValues->isObject()) return std::nullopt;
  const Json::Value* value = keyValues->find(valueName.data(), valueName.data() + valueName.size());
  if (value == nullptr || !value->isString()) return std::nullopt;
  // A value whose entry was removed outside the launcher no longer starts
  // anything, so it must not compare equal and skip the rewrite.
  if (IsAutostartValue(key, valueName) && !AutostartEntryExists(autostartFolder_)) {
    return std::nullopt;
  }
  return value->asString();
}

bool FileKeyStore::WriteString(const std::string& key, const std::string& valueName,
                               const std::string& value) {
  if (!CanWrite(key)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (IsAutostartValue(key, valueName) && !WriteAutostartEntry(autostartFolder_, value)) {
    return false;
  }
  Json::Value root = Load(storePath_);
  if (!root[key].isObject()) root[key] = Json::Value(Json::objectValue);
  root[key][valueName] = value;
  return WriteJsonFile(root, storePath_);
}

bool FileKeyStore::DeleteValue(const std::string& key, const std::string& valueName) {
  if (!CanWrite(key)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (IsAutostartValue(key, valueName) && !RemoveAutostartEntry(autostartFolder_)) return false;
  Json::Value root = Load(storePath_);
  if (!root.isMember(key) || !root[key].isObject() || !root[key].isMember(valueName)) return true;
  root[key].removeMember(valueName);
  if (root[key].empty()) root.removeMember(key);
  return WriteJsonFile(root, storePath_);
}
