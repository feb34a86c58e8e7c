#include "core/settings/file_key_store.h"

#include <fcntl.h>
#include <json/value.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "core/files/file_read.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/files/unused_file_notice.h"
#include "core/settings/autostart_entry.h"
#include "core/settings/registry_values.h"
#include "core/settings/save_file_names.h"
#include "core/text/json_text.h"
#include "platform/xdg_folders.h"

namespace {

bool IsAutostartValue(const std::string& key, const std::string& valueName) {
  return valueName == kAutostartValueName && (key == kAutostartKey || key == kAutostartFallbackKey);
}

std::string Timestamp() {
  const time_t now = time(nullptr);
  struct tm local {};
  char text[32] = "";
  if (localtime_r(&now, &local) != nullptr) strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves the file to a name beside it that nothing else has; that name, or
// empty when the move failed.
std::string MoveAside(const std::string& path) {
  const std::string stem = path + ".unreadable-" + Timestamp();
  for (int attempt = 1; attempt < 100; ++attempt) {
    const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      return target;
    }
    // A file system without the no-replace rename: look, then rename.
    if (errno == EINVAL) {
      struct stat existing {};
      if (lstat(target.c_str(), &existing) == 0) continue;
      return rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace

// The stored document; missing reads as empty. A file that is there but
// unusable is moved aside before anything could overwrite it, so the values
// it may still hold are not lost; the store then starts empty. False only
// when such a file could not be moved: it must not be written over then.
bool FileKeyStore::Load(Json::Value& root) {
  root = Json::Value(Json::objectValue);
  Json::Value read;
  std::string why;
  switch (ReadJsonObjectFile(storePath_, read, why)) {
    case JsonObjectFile::Read:
      if (read.isObject()) root = std::move(read);
      return true;
    case JsonObjectFile::Missing:
      return true;
    case JsonObjectFile::Unusable:
      break;
  }
  const std::string aside = MoveAside(storePath_);
  if (aside.empty()) {
    // Said once: every later call finds the same file.
    if (!stuckReported_) ReportUnusedFile(storePath_, why, "left in place, not written over");
    stuckReported_ = true;
    return false;
  }
  std::string folder, name;
  ReportUnusedFile(storePath_, why,
                   "kept aside as " + (SplitPath(aside, folder, name) ? name : aside) +
                       ", the store starts empty");
  return true;
}

namespace {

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
  const std::string folder =
      config.empty() ? std::string() : JoinPath(config, kLauncherUserFolderName);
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
  Json::Value root;
  Load(root);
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
  Json::Value root;
  if (!Load(root)) return false;
  if (IsAutostartValue(key, valueName) && !WriteAutostartEntry(autostartFolder_, value)) {
    return false;
  }
  if (!root[key].isObject()) root[key] = Json::Value(Json::objectValue);
  root[key][valueName] = value;
  return WriteJsonFile(root, storePath_);
}

bool FileKeyStore::DeleteValue(const std::string& key, const std::string& valueName) {
  if (!CanWrite(key)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  Json::Value root;
  if (!Load(root)) return false;
  if (IsAutostartValue(key, valueName) && !RemoveAutostartEntry(autostartFolder_)) return false;
  if (!root.isMember(key) || !root[key].isObject() || !root[key].isMember(valueName)) return true;
  root[key].removeMember(valueName);
  if (root[key].empty()) root.removeMember(key);
  return WriteJsonFile(root, storePath_);
}
