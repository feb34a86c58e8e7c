/*
 * Moves files from the update folder to their final places, driven by two lists of names. Each
 * applier reads its list, checks a name before joining it to a folder, copies the file and deletes
 * the source. Names whose copy failed are gathered and handed to SettleList, so the next run finds
 * just those: with a, b and c listed and b failing, the list afterwards holds b.
 */
#include "core/startup/pending_updates.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/files/file_copy.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/text/json_text.h"
#include "platform/font_registry.h"

namespace {

// The length test refuses a bare ".ttf". Only ASCII letters are lowered, so "a.TTF" passes
// whatever the locale.
bool EndsWithTtf(std::string_view name) {
  if (name.size() <= 4) return false;
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".ttf";
}

// True when no folder between base and the name's file is a symbolic
// link; folders that do not exist yet are fine.
bool NoLinkOnTheWay(const std::string& base, std::string_view name) {
  // For "cef/x/y.pak" this looks at base/cef and then at base/cef/x.
  for (size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    const std::string path = JoinPath(base, name.substr(0, slash));
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return true;  // the rest is created fresh
    // lstat describes a link itself, not its target, so a link to a folder is refused here, and so
    // is a plain file in a folder's place.
    if (!S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

// Deletes the list when nothing is left, else keeps only what is left.
void SettleList(const std::string& path, const std::vector<std::string>& left) {
  if (left.empty()) {
    unlink(path.c_str());
  } else {
    WriteJsonStringList(path, left);
  }
}

bool CopyCreatingFolders(const std::string& source, const std::string& target) {
  std::string folder;
  std::string file;
  // The result of creating the folder is not tested: without the folder the copy fails, and that
  // is what the caller gets.
  if (SplitPath(target, folder, file) && !DirectoryExists(folder)) CreateDirectoryTree(folder);
  return CopyFileReplacing(source, target) == 0;
}

}  // namespace

UpdatePlaces DefaultUpdatePlaces() {
  UpdatePlaces places;
  places.launcherFolder = std::string(kBaseFolder);
  places.updateFolder = UpdateFolder();
  const std::string userFonts = UserFontFolder();
  // Left empty otherwise, which ApplyPendingFontUpdate takes as having nowhere to install.
  if (!userFonts.empty()) places.fontFolder = JoinPath(userFonts, kLauncherUserFolderName);
  return places;
}

bool IsCefUpdateName(std::string_view name) {
  static const std::string prefix = std::string(kWebRuntimeFolderName) + "/";
  return name.size() > prefix.size() && name.starts_with(prefix) && IsSafeRelativePath(name);
}

bool IsFontUpdateName(std::string_view name) {
  return IsSafeRelativePath(name) && name.find('/') == std::string_view::npos && EndsWithTtf(name);
}

void ApplyPendingCefUpdate(const UpdatePlaces& places) {
  const std::string listPath = JoinPath(places.updateFolder, kCefUpdateList);
  std::vector<std::string> names;
  // Returning before SettleList matters: with no names read, it would delete a list that was
  // merely unreadable.
  if (!ReadJsonStringList(listPath, names)) return;
  std::vector<std::string> left;
  for (const std::string& name : names) {
    // A refused name goes into neither the copy nor left, so SettleList drops it from the list.
    if (!IsCefUpdateName(name) || !NoLinkOnTheWay(places.launcherFolder, name)) continue;
    const std::string source = JoinPath(places.updateFolder, name);
    if (CopyCreatingFolders(source, JoinPath(places.launcherFolder, name))) {
      unlink(source.c_str());
    } else {
      left.push_back(name);
    }
  }
  SettleList(listPath, left);
}

void ApplyPendingCefUpdate() { ApplyPendingCefUpdate(DefaultUpdatePlaces()); }

std::vector<std::string> ApplyPendingFontUpdate(const UpdatePlaces& places) {
  std::vector<std::string> placed;
  const std::string listPath = JoinPath(places.updateFolder, kFontUpdateList);
  std::vector<std::string> names;
  if (!ReadJsonStringList(listPath, names)) return placed;
  if (!places.fontFolder.empty() && !DirectoryExists(places.fontFolder)) {
    CreateDirectoryTree(places.fontFolder);
  }
  std::vector<std::string> left;
  for (const std::string& name : names) {
    if (!IsFontUpdateName(name)) continue;
    const std::string source = JoinPath(places.updateFolder, name);
    const std::string installed = JoinPath(places.fontFolder, name);
    // The empty test comes first, so no copy is tried without a font folder; every acceptable name
    // then stays listed for a later run.
    if (places.fontFolder.empty() || CopyFileReplacing(source, installed) != 0) {
      left.push_back(name);
      continue;
    }
    // From here the name counts as placed and leaves the list, whatever the second copy gives;
    // that copy only decides whether the source is deleted.
    placed.push_back(installed);
    if (CopyFileReplacing(source, JoinPath(places.launcherFolder, name)) == 0) {
      unlink(source.c_str());
    }
  }
  SettleList(listPath, left);
  return placed;
}

std::vector<std::string> ApplyPendingFontUpdate() {
  return ApplyPendingFontUpdate(DefaultUpdatePlaces());
}
