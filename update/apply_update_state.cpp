#include "update/apply_update_state.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/thread_registry.h"
#include "core/file_copy.h"
#include "core/folder_tree.h"
#include "core/json_text.h"
#include "core/launcher_context.h"
#include "core/launcher_folders.h"
#include "core/path_text.h"
#include "core/thread_ids.h"
#include "core/window_messages.h"
#include "platform/system_error.h"
#include "update/chain_failure.h"
#include "update/chain_files.h"
#include "update/enter_game_state.h"
#include "update/error_kind.h"
#include "update/patch_abort_flag.h"

// A first form of the apply: one pass over the files, without patches
// (a patched entry fails), retries or freeing held files.

namespace {

constexpr const char kApplyListName[] = "apply_list.txt";
constexpr int kPatchNotApplied = 10000;

void MakeParentFolder(const std::string& path) {
  std::string folder;
  std::string name;
  if (SplitPath(path, folder, name)) CreateDirectoryTree(folder);
}

std::string FailedEntry(const std::string& path, int code) {
  return path + "(" + ErrorKindName(code) + ")";
}

// A move that falls back to copy and delete (another file system); 0 or
// the system code of the copy.
uint32_t MoveReplacing(const std::string& source, const std::string& target) {
  if (std::rename(source.c_str(), target.c_str()) == 0) return 0;
  const uint32_t code = CopyFileReplacing(source, target);
  if (code == 0) ::unlink(source.c_str());
  return code;
}

bool PatchesInUse(const VersionMap& patches) {
  return LauncherContext::Instance().patchOption.load() > 0 && !patches.empty();
}

}  // namespace

ApplyUpdateState::ApplyUpdateState(StateMode stateMode) : State(stateMode) {}

void ApplyUpdateState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  result = 0;
  PatchAbortFlag = false;
  if (mode == StateMode::LauncherFiles) {
    ApplyLauncherFiles();
    return;
  }
  const std::string version = context.remoteGameVersion.Get();
  if (ReadApplyList(UpdateFile(kApplyListName), applyList) && applyList.version != version) {
    applyList.fileList.clear();
  }
  applyList.version = version;
  workList.clear();
  for (const auto& [path, entry] : context.versionMaps[ChainFilesOf(mode).updateKey]) {
    if (path != "launcher.exe") workList.push_back(path);
  }
  totalFiles = static_cast<int32_t>(workList.size());
  failedList.clear();
  fileOccupied = false;
  restartManagerTried = false;
  lockerNames.clear();
  context.NotifyMain(LM_CHECK_PROGRESS, 0, 0);
}

void ApplyUpdateState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  if (mode == StateMode::LauncherFiles) {
    if (result == 0) return;
    if (context.resourcesChanged.load() != 0) {
      // Waits with result 0 until the reload's continuation replaces it.
      result = 0;
      context.ReloadSkinPackageAsync(EnterGameAfterSkinReload);
      return;
    }
    context.ChangeState(std::make_unique<EnterGameState>());
    return;
  }
  if (result == 0) ApplyGameFilesSlice();
  if (result < 0) {
    ChangeStateOnFailure(*this);
  } else if (result > 0) {
    context.ChangeState(std::make_unique<EnterGameState>());
  }
}

void ApplyUpdateState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  totalFiles = 0;
  workList.clear();
}

void ApplyUpdateState::ApplyLauncherFiles() {
  LauncherContext& context = LauncherContext::Instance();
  const ChainFiles files = ChainFilesOf(mode);
  context.launcherExeUpdatePending = false;
  context.cefUpdatePending = false;
  context.fontUpdatePending = false;
  ::unlink(UpdateFile("cef_update.txt").c_str());
  ::unlink(UpdateFile("font_update.txt").c_str());
  const VersionMap& patches = context.versionMaps[files.patchKey];
  const bool patchesInUse = PatchesInUse(patches);

  std::vector<std::string> cefFiles;
  std::vector<std::string> fontFiles;
  for (const auto& [path, entry] : context.versionMaps[files.updateKey]) {
    const std::string source = UpdateFile(path);
    const std::string target = JoinPath(kBaseFolder, path);
    MakeParentFolder(target);
    if (patchesInUse && patches.count(path) != 0) {
      failedList.push_back(FailedEntry(path, kPatchNotApplied));
      continue;
    }
    // What the running launcher cannot replace waits for the hand-over.
    if (path == "launcher.exe") {
      context.launcherExeUpdatePending = true;
      context.launcherUpdatePromptPending = true;
    } else if (path.starts_with("cef")) {
      cefFiles.push_back(path);
      context.cefUpdatePending = true;
    } else if (path.ends_with(".ttf")) {
      fontFiles.push_back(path);
      context.fontUpdatePending = true;
    } else if (const uint32_t code = CopyFileReplacing(source, target); code == 0) {
      ::unlink(source.c_str());
      if (path == "resources.zip") context.resourcesChanged = 1;
    } else {
      failedList.push_back(FailedEntry(path, static_cast<int>(code)));
    }
  }
  if (!failedList.empty()) {
    errorText = "Apply Failed";
    for (const std::string& failed : failedList) {
      errorDetail += (errorDetail.empty() ? "" : "\n") + failed;
    }
    result = -1;
    return;
  }
  if (CopyFileReplacing(files.tmpPath, files.mapPath) == 0) {
    ::unlink(files.tmpPath.c_str());
    context.LoadLauncherVersion();
  }
  if (!cefFiles.empty()) WriteJsonStringList(UpdateFile("cef_update.txt"), cefFiles);
  if (!fontFiles.empty()) WriteJsonStringList(UpdateFile("font_update.txt"), fontFiles);
  result = 1;
}

void ApplyUpdateState::ApplyGameFilesSlice() {
  LauncherContext& context = LauncherContext::Instance();
  const ChainFiles files = ChainFilesOf(mode);
  const std::string game = GameFolder();
  const VersionMap& patches = context.versionMaps[files.patchKey];
  const bool patchesInUse = PatchesInUse(patches);
  while (!workList.empty()) {
    const std::string path = workList.front();
    workList.erase(workList.begin());
    if (game.empty()) {
      failedList.push_back(FailedEntry(path, static_cast<int>(syserr::kPathNotFound)));
      continue;
    }
    if (patchesInUse && patches.count(path) != 0) {
      failedList.push_back(FailedEntry(path, kPatchNotApplied));
      continue;
    }
    const std::string target = JoinPath(game, path);
    MakeParentFolder(target);
    if (const uint32_t code = MoveReplacing(UpdateFile(path), target); code != 0) {
      failedList.push_back(FailedEntry(path, static_cast<int>(code)));
      continue;
    }
    applyList.fileList.push_back(path);
    const float left = static_cast<float>(workList.size());
    context.NotifyMain(
        LM_CHECK_PROGRESS, 0,
        static_cast<intptr_t>(100.0f - left * 100.0f / static_cast<float>(totalFiles)));
  }
  WriteApplyList(UpdateFile(kApplyListName), applyList);
  if (!failedList.empty()) {
    extraText.clear();
    errorText = "Update failed. Please try again.";
    errorDetail = " ";
    for (const std::string& failed : failedList) errorDetail += failed + " ";
    result = -1;
    return;
  }
  // The apply list and the tmp map are what a later check resumes from:
  // they go only once the installed map is written.
  if (!files.mapPath.empty() && CopyFileReplacing(files.tmpPath, files.mapPath) == 0) {
    ::unlink(UpdateFile(kApplyListName).c_str());
    ::unlink(files.tmpPath.c_str());
    context.LoadLocalGameVersion();
  }
  result = 1;
}

void EnterGameAfterSkinReload() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  // Only the launcher state that waits for the reload is replaced; a check
  // started meanwhile is not cut short.
  const State* current = context.CurrentState();
  const bool waiting = current == nullptr || (current->mode == StateMode::LauncherFiles &&
                                              (current->TypeId() == StateTypeId::CheckVersion ||
                                               current->TypeId() == StateTypeId::ApplyUpdate));
  if (!waiting) return;
  context.ChangeState(std::make_unique<EnterGameState>());
}
