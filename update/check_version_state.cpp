#include "update/check_version_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/file_copy.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/md5.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/startup/thread_ids.h"
#include "core/versions/apply_list.h"
#include "core/versions/version_file_names.h"
#include "core/versions/version_map_io.h"
#include "update/apply_update_state.h"
#include "update/chain_files.h"
#include "update/download_files_state.h"
#include "update/durable_files.h"
#include "update/enter_game_state.h"
#include "update/exception_state.h"
#include "update/file_placing.h"
#include "update/request_patch_state.h"

namespace {

bool FileExists(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

// The file at path has the entry's size and md5 (only a file of the right
// size is hashed).
bool InPlace(const std::string& path, const VersionEntry& entry) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || info.st_size != entry.size) return false;
  std::string md5;
  int64_t size = 0;
  return CheckFileMd5(path, entry.md5, md5, size);
}

// Patches need both the option and a known version to start from. With patchOption 1 but an empty
// baseVersion the chain goes straight to DownloadFilesState, which finds the patch map emptied by
// GoFetch and so takes whole files.
std::unique_ptr<State> FetchState(StateMode mode, const std::string& baseVersion) {
  if (LauncherContext::Instance().patchOption.load() > 0 && !baseVersion.empty()) {
    return std::make_unique<RequestPatchState>(mode);
  }
  return std::make_unique<DownloadFilesState>(mode);
}

}  // namespace

void CheckVersionState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  const ChainFiles files = ChainFilesOf(mode);
  localKey = files.localKey;
  remoteKey = files.remoteKey;
  updateKey = files.updateKey;
  tmpPath = files.tmpPath;
  mapPath = files.mapPath;
  deleteList.clear();
  DiffVersionMaps(context.versionMaps[localKey], context.versionMaps[remoteKey],
                  context.versionMaps[updateKey], deleteList);
  context.NotifyMain(LM_CHECK_PROGRESS, 0, 100);
  result = 1;
}

void CheckVersionState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  if (result == 0) return;
  if (mode == StateMode::LauncherFiles) {
    DropRemovedSkinPackage();
    DropFilesAlreadyInPlace();
  } else {
    DropAppliedFiles();
  }
  if (!LauncherContext::Instance().versionMaps[updateKey].empty()) {
    GoFetch();
  } else {
    CommitRemoteMap();
  }
}

// An interrupted apply of this same version already put these in place:
// the files its list names, and those it placed after the list was last
// written, found by their md5 (and copied to the name the game reads them
// by when that copy was not made yet), so a run ended inside a slice
// fetches none of them again.
void CheckVersionState::DropAppliedFiles() {
  LauncherContext& context = LauncherContext::Instance();
  const std::string path = UpdateFile(kApplyListName);
  ApplyList list;
  if (!ReadApplyList(path, list)) return;
  if (list.version != context.remoteGameVersion.Get()) {
    ::unlink(path.c_str());
    return;
  }
  VersionMap& update = context.versionMaps[updateKey];
  for (const std::string& name : list.fileList) update.erase(name);
  const std::string game = GameFolder();
  if (game.empty()) return;
  const std::map<std::string, std::string> renames = context.GetFileRenameMap();
  for (auto entry = update.begin(); entry != update.end();) {
    const std::string target = JoinPath(game, entry->first);
    bool placed = InPlace(target, entry->second);
    const auto renamed = renames.find(entry->first);
    if (placed && renamed != renames.end() && IsSafeRelativePath(renamed->second)) {
      // A run ended between the move and the copy to the name the game
      // reads: that copy is all that is left of this file's apply.
      const std::string other = JoinPath(game, renamed->second);
      placed = InPlace(other, entry->second) ||
               (CopyPlacing(target, other) == 0 && FlushPlacedFiles({other}) == 0);
    }
    entry = placed ? update.erase(entry) : std::next(entry);
  }
}

// A launcher file already in place with the served md5 is not fetched
// again: a hand-over or a run ended before its map commit put it there,
// and the committed map could only record the copy installed before.
void CheckVersionState::DropFilesAlreadyInPlace() {
  VersionMap& update = LauncherContext::Instance().versionMaps[updateKey];
  for (auto entry = update.begin(); entry != update.end();) {
    std::string md5;
    int64_t size = 0;
    if (CheckFileMd5(JoinPath(kBaseFolder, entry->first), entry->second.md5, md5, size)) {
      entry = update.erase(entry);
    } else {
      ++entry;
    }
  }
}

void CheckVersionState::DropRemovedSkinPackage() {
  if (deleteList.size() != 1 || deleteList.front() != kSkinPackageName) return;
  deleteList.clear();
  const std::string package = JoinPath(kBaseFolder, kSkinPackageName);
  if (FileExists(package)) {
    ::unlink(package.c_str());
    // Any value but 0 makes CommitRemoteMap reload the skin before the game state is entered.
    LauncherContext::Instance().resourcesChanged = -1;
  }
}

void CheckVersionState::GoFetch() {
  LauncherContext& context = LauncherContext::Instance();
  const std::string baseVersion = mode == StateMode::LauncherFiles ? context.launcherVersion.Get()
                                                                   : context.localGameVersion.Get();
  // Patches from an earlier round go first, or DownloadFilesState could match this update's paths
  // against an old patch list.
  context.ResetVersionMap(ChainFilesOf(mode).patchKey);
  if (mode == StateMode::LauncherFiles) {
    context.ChangeState(FetchState(mode, baseVersion));
    return;
  }
  // True means go on now. Otherwise the answer may come after this state has been replaced, so the
  // lambda carries its own copy of baseVersion and no pointer to the state.
  if (context.CheckDiskSpace(
          [baseVersion](int answer) { OnDiskSpaceChoice(answer, baseVersion); })) {
    context.ChangeState(FetchState(mode, baseVersion));
    return;
  }
  // The question is with the player; rest without a dialog of our own.
  context.ChangeState(
      std::make_unique<ExceptionState>(errorCode, errorText, errorDetail, false, std::string()));
}

void CheckVersionState::CommitRemoteMap() {
  LauncherContext& context = LauncherContext::Instance();
  if (FileExists(tmpPath)) {
    // The tmp map and the apply list are what a later check resumes from:
    // they go only once the installed map is written.
    if (CopyFileReplacing(tmpPath, mapPath) == 0) {
      ::unlink(tmpPath.c_str());
      if (mode == StateMode::LauncherFiles) {
        context.LoadLauncherVersion();
      } else {
        context.LoadLocalGameVersion();
        ::unlink(UpdateFile(kApplyListName).c_str());
      }
    }
  }
  if (context.resourcesChanged.load() != 0) {
    // Cleared before the reload starts, so a Process call that comes while it runs does not commit
    // a second time.
    result = 0;
    context.ReloadSkinPackageAsync(EnterGameAfterSkinReload);
    return;
  }
  context.ChangeState(std::make_unique<EnterGameState>());
}

void CheckVersionState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  deleteList.clear();
}

void OnDiskSpaceChoice(int answer, const std::string& baseVersion) {
  if (answer == 0) return;
  // State changes belong to the worker, so this thread only posts. The task copies the string
  // because the reference may not outlive this call.
  nbase::PostTaskToThread(kWorkerThread, [baseVersion] { ContinueAfterDiskSpace(baseVersion); });
}

void ContinueAfterDiskSpace(const std::string& baseVersion) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  // Only the rest that waits for this answer may be replaced: a check
  // started meanwhile keeps running.
  const State* current = context.CurrentState();
  if (current == nullptr || current->TypeId() != StateTypeId::Exception) return;
  context.errorShown = false;
  // The mode can be fixed, since GoFetch asks about space for game files only.
  context.ChangeState(FetchState(StateMode::GameFiles, baseVersion));
}
