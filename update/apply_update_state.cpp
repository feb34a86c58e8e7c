#include "update/apply_update_state.h"

#include <json/value.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/file_copy.h"
#include "core/files/file_read.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/md5.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/game/game_process.h"
#include "core/startup/pending_updates.h"
#include "core/startup/thread_ids.h"
#include "core/text/json_text.h"
#include "core/versions/patch_extension.h"
#include "core/versions/version_file_names.h"
#include "core/versions/version_map_io.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "platform/busy_files.h"
#include "platform/system_error.h"
#include "update/chain_failure.h"
#include "update/chain_files.h"
#include "update/durable_files.h"
#include "update/enter_game_state.h"
#include "update/error_kind.h"
#include "update/file_placing.h"
#include "update/file_unlock.h"
#include "update/patch/in_memory_patcher.h"
#include "update/patch/patch_abort_flag.h"
#include "update/patch/patch_format.h"
#include "update/patch/streaming_patcher.h"
#include "update/state_clock.h"
#include "update/state_forwarding.h"

namespace {

const std::string kLauncherMap = JoinPath(kBaseFolder, kLauncherMapName);
const std::string kTmpLauncherMap = JoinPath(kBaseFolder, kTmpLauncherMapName);
constexpr const char kLauncherUpdateKey[] = "_update_launcher_version_";
constexpr const char kLauncherPatchKey[] = "_launcher_patch_version_";
constexpr const char kGameUpdateKey[] = "_update_game_version_";
constexpr const char kGamePatchKey[] = "_game_patch_version_";
constexpr const char kGenericFailure[] = "Update failed. Please try again.";
constexpr int kMoveAttempts = 3;
constexpr std::chrono::milliseconds kAttemptPause{1000};
constexpr std::chrono::milliseconds kAfterUnlockPause{300};

void RealPause(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }
ApplyPauseFunction g_pause = RealPause;
uint32_t g_sliceMs = 1000;
ApplyFlushFunction g_flush = FlushPlacedFiles;

void Pause(std::chrono::milliseconds pause) { g_pause(pause); }

bool IsBusyCode(uint32_t code) {
  return code == syserr::kSharingViolation || code == syserr::kLockViolation;
}

bool IsRetriedCode(uint32_t code) { return IsBusyCode(code) || code == syserr::kAccessDenied; }

void Trace(const std::string& line) { DownloadManager::GetInstance().TraceLog(line + "\n"); }

std::string PatchFileOf(const std::string& path) {
  return JoinPath(UpdateFolder(), path + PatchFileExtension());
}

void CreateFolderOf(const std::string& file) {
  std::string folder;
  std::string name;
  if (SplitPath(file, folder, name) && !DirectoryExists(folder)) CreateDirectoryTree(folder);
}

void DeleteFile(const std::string& path) { ::unlink(path.c_str()); }

const VersionMap& MapOf(const char* key) { return LauncherContext::Instance().versionMaps[key]; }

}  // namespace

void SetApplyPauseForTesting(ApplyPauseFunction pause) {
  g_pause = pause != nullptr ? pause : RealPause;
}

void SetApplySliceForTesting(std::chrono::milliseconds slice) {
  g_sliceMs = static_cast<uint32_t>(slice.count());
}

void SetApplyFlushForTesting(ApplyFlushFunction flush) {
  g_flush = flush != nullptr ? flush : FlushPlacedFiles;
}

ApplyUpdateState::ApplyUpdateState(StateMode stateMode) : State(stateMode) {}

ApplyUpdateState::~ApplyUpdateState() = default;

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

  const std::string remoteVersion = context.remoteGameVersion.Get();
  // A list that does not read tells nothing about what is in place.
  if (!ReadApplyList(UpdateFile(kApplyListName), applyList) || applyList.version != remoteVersion) {
    applyList.fileList.clear();
  }
  applyList.version = remoteVersion;
  // The list is there before the first file moves: a run ended inside the
  // first slice still tells the next check that this version's files may
  // lie in place already.
  if (applyList.fileList.empty()) StartApplyList(UpdateFile(kApplyListName), remoteVersion);

  renames_.clear();
  for (const auto& [mapName, diskName] : context.GetFileRenameMap()) {
    if (IsSafeRelativePath(diskName)) renames_.emplace(mapName, diskName);
  }
  workList.clear();
  for (const auto& [path, entry] : MapOf(kGameUpdateKey)) {
    if (path != kLauncherExeName && path != kVersionEntryName) workList.push_back(path);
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
  if (mode == StateMode::GameFiles) {
    if (result == 0) {
      ApplyGameFilesSlice();
    } else if (result < 0) {
      ChangeStateOnFailure(*this);
    } else {
      context.ChangeState(std::make_unique<EnterGameState>());
    }
    return;
  }

  if (launcherPassWaiting_) {
    if (refetchPending > 0) return;
    launcherPassWaiting_ = false;
    std::vector<std::string> arrived;
    arrived.swap(refetched_);
    for (const std::string& path : arrived) ApplyLauncherEntry(path, false);
    FinishLauncherPass();
  }
  if (result == 0) return;
  if (context.resourcesChanged != 0) {
    // Rests with result 0 until the continuation replaces this state.
    result = 0;
    context.ReloadSkinPackageAsync(EnterGameAfterSkinReload);
    return;
  }
  context.ChangeState(std::make_unique<EnterGameState>());
}

void ApplyUpdateState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  totalFiles = 0;
  workList.clear();
}

void ApplyUpdateState::OnFileDownloaded(int code, const std::string& url,
                                        const std::string& /*message*/) {
  nbase::AssertOnThread(kWorkerThread);
  // Answers for an earlier state of this type are not ours.
  if (refetchPending <= 0 || wholeFiles.count(url) == 0) return;
  --refetchPending;
  if (code < 0) {
    // A download's codes are not the patcher's: the entry names its own kind.
    failedList.push_back(url + "(" + DownloadKindName(code) + ")");
  } else if (mode == StateMode::GameFiles) {
    workList.insert(std::upper_bound(workList.begin(), workList.end(), url), url);
  } else {
    refetched_.push_back(url);
  }
}

// --- launcher mode -----------------------------------------------------------

void ApplyUpdateState::ApplyLauncherFiles() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  context.launcherExeUpdatePending = false;
  context.cefUpdatePending = false;
  context.fontUpdatePending = false;
  DeleteFileIfExists(UpdateFile(std::string(kCefUpdateList)));
  DeleteFileIfExists(UpdateFile(std::string(kFontUpdateList)));
  cefList_.clear();
  fontList_.clear();
  usedPatchFiles_.clear();
  failedList.clear();

  const VersionMap& patches = MapOf(kLauncherPatchKey);
  const bool patchesInUse = context.patchOption > 0 && !patches.empty();
  for (const auto& [path, entry] : MapOf(kLauncherUpdateKey)) {
    if (path == kVersionEntryName) continue;
    ApplyLauncherEntry(path, patchesInUse && patches.count(path) != 0);
  }
  if (!refetchList.empty()) {
    QueueRefetches();
    launcherPassWaiting_ = true;
    return;  // Process finishes the pass once the whole files arrived
  }
  FinishLauncherPass();
}

void ApplyUpdateState::ApplyLauncherEntry(const std::string& path, bool usePatch) {
  LauncherContext& context = LauncherContext::Instance();
  const std::string source = UpdateFile(path);
  const std::string target = JoinPath(kBaseFolder, path);
  CreateFolderOf(target);

  if (usePatch) {
    const std::string patchFile = PatchFileOf(path);
    const int code = RebuildFromPatch(path, target, source, patchFile);
    if (code != 0) {
      AddFailed(path, code);
      return;
    }
    if (!RebuiltFileMatches(path, source)) return;
    usedPatchFiles_.push_back(patchFile);
  }

  if (path == kLauncherExeName) {
    NotePlaced(path, source);
    context.launcherExeUpdatePending = true;
    context.launcherUpdatePromptPending = true;
    return;  // replaced by the hand-over after the launcher has ended
  }
  const bool cef = IsCefUpdateName(path);
  const bool font = !cef && IsFontUpdateName(path);
  if (cef || font) {
    // A copy the hand-over placed already (the launcher's map could not
    // record it then) needs no second hand-over.
    std::string md5;
    int64_t size = 0;
    const VersionEntry& wanted = MapOf(kLauncherUpdateKey).at(path);
    if (CheckFileMd5(target, wanted.md5, md5, size)) {
      DeleteFile(source);
      return;
    }
    NotePlaced(path, source);  // the hand-over's list names it
    (cef ? cefList_ : fontList_).push_back(path);
    (cef ? context.cefUpdatePending : context.fontUpdatePending) = true;
    return;
  }

  const uint32_t code = PlaceFile(source, target).error();
  if (code != 0) {
    AddFailed(path, static_cast<int>(code));
    return;
  }
  NotePlaced(path, target);
  if (path == kSkinPackageName) context.resourcesChanged = 1;
}

void ApplyUpdateState::FinishLauncherPass() {
  LauncherContext& context = LauncherContext::Instance();
  FlushPlaced();  // before the map and the hand-over lists name the files
  if (!failedList.empty()) {
    // Not shown: a failed launcher chain rests in EnterGameState. The map
    // stays uncommitted, so the next check compares against the old one.
    errorText = "Apply Failed";
    errorDetail.clear();
    for (const std::string& entry : failedList) {
      if (!errorDetail.empty()) errorDetail += "\n";
      errorDetail += entry;
    }
    result = -1;
    return;
  }
  if (CommitLauncherMap()) {
    DeleteFile(kTmpLauncherMap);
    context.LoadLauncherVersion();
  }
  std::sort(cefList_.begin(), cefList_.end());
  std::sort(fontList_.begin(), fontList_.end());
  if (!cefList_.empty()) WriteJsonStringList(UpdateFile(std::string(kCefUpdateList)), cefList_);
  if (!fontList_.empty()) WriteJsonStringList(UpdateFile(std::string(kFontUpdateList)), fontList_);
  for (const std::string& patchFile : usedPatchFiles_) DeleteFile(patchFile);
  result = 1;
}

// The served map, except that each web-view and font file still waiting
// for the hand-over keeps the entry of the copy installed now (none when
// there is none): should the hand-over's copy fail, the next check still
// sees the file as changed and fetches it again.
bool ApplyUpdateState::CommitLauncherMap() {
  if (cefList_.empty() && fontList_.empty()) {
    return CopyFileReplacing(kTmpLauncherMap, kLauncherMap) == 0;
  }
  std::string text;
  Json::Value root;
  std::string errors;
  if (!ReadTextFile(kTmpLauncherMap, text) || !ParseJsonText(text, root, errors) ||
      !root.isObject()) {
    return false;
  }
  Json::Value& entries = root.isMember("list") && root["list"].isObject() ? root["list"] : root;
  std::vector<std::string> waiting = cefList_;
  waiting.insert(waiting.end(), fontList_.begin(), fontList_.end());
  for (const std::string& path : waiting) {
    std::string md5;
    int64_t size = 0;
    if (FileMd5Hex(JoinPath(kBaseFolder, path), md5, size)) {
      Json::Value entry(Json::objectValue);
      entry["md5"] = md5;
      entry["size"] = static_cast<Json::Int64>(size);
      entries[path] = entry;
    } else {
      entries.removeMember(path);
    }
  }
  return WriteJsonFile(root, kLauncherMap);
}

// --- game mode -----------------------------------------------------------------

void ApplyUpdateState::ApplyGameFilesSlice() {
  nbase::AssertOnThread(kWorkerThread);
  if (refetchPending > 0) return;  // whole files still on their way

  LauncherContext& context = LauncherContext::Instance();
  const VersionMap& patches = MapOf(kGamePatchKey);
  const bool patchesInUse = context.patchOption >= 1 && !patches.empty();
  BusyFiles busy;
  bool busyTaken = false;
  const uint32_t start = StateTickCount();
  bool first = true;
  while (!workList.empty()) {
    // Every slice applies at least one file, however long the last took.
    if (!first && TicksSince(start, StateTickCount()) >= g_sliceMs) break;
    first = false;
    const std::string path = workList.front();
    workList.erase(workList.begin());
    const bool usePatch = patchesInUse && patches.count(path) != 0 && wholeFiles.count(path) == 0;
    ApplyGameFile(path, usePatch, busy, busyTaken);
  }

  for (std::string& path : FlushPlaced()) applyList.fileList.push_back(std::move(path));
  WriteApplyList(UpdateFile(kApplyListName), applyList);
  if (patchesInUse) DeleteAppliedPatchFiles();
  if (!workList.empty()) return;
  if (!refetchList.empty()) {
    QueueRefetches();
    return;
  }
  FinishGameApply();
}

// One game file: rebuilt from its patch when it came as one, moved into
// place (retried while busy, then the one unlock of the state), copied to
// the name the game reads it under, and noted for the apply list.
void ApplyUpdateState::ApplyGameFile(const std::string& path, bool usePatch, BusyFiles& busy,
                                     bool& busyTaken) {
  GameFilePlaces places;
  places.game = GameFolder();
  if (places.game.empty()) {
    AddFailed(path, static_cast<int>(syserr::kPathNotFound));
    return;
  }
  places.source = UpdateFile(path);
  places.target = JoinPath(places.game, path);
  if (const auto renamed = renames_.find(path); renamed != renames_.end()) {
    places.renamed = JoinPath(places.game, renamed->second);
  }
  CreateFolderOf(places.target);
  if (usePatch && !RebuildGameFile(path, places)) return;

  if (!busyTaken) {
    busy = BusyFiles::Snapshot();
    busyTaken = true;
  }
  uint32_t error = MoveWithRetries(path, places, busy);
  if (error != 0 && IsRetriedCode(error)) error = PlaceAfterUnlock(places, error);
  if (error != 0) {
    AddFailed(path, static_cast<int>(error));
    return;
  }
  if (places.renamed && !CopyToRenamedPath(path, places)) return;
  RecordPlaced(path, places);
}

// Rebuilds the source from the old file (the one under the game's own
// name, when the map calls it otherwise) and the patch; false when the
// file failed or is to be fetched whole.
bool ApplyUpdateState::RebuildGameFile(const std::string& path, const GameFilePlaces& places) {
  const std::string& oldFile = places.renamed ? *places.renamed : places.target;
  const int code = RebuildFromPatch(path, oldFile, places.source, PatchFileOf(path));
  if (code != 0) {
    Trace("apply patch failed file=" + path + ";type=" +
          std::to_string(LauncherContext::Instance().patchOption) + ";err=" + std::to_string(code));
    if (IsBusyCode(static_cast<uint32_t>(code))) fileOccupied = true;
    AddFailed(path, code);
    return false;
  }
  return RebuiltFileMatches(path, places.source);
}

// Up to three attempts a pause apart while the target is busy or denied;
// any other failure ends them at once. 0 or the last copy's code.
uint32_t ApplyUpdateState::MoveWithRetries(const std::string& path, const GameFilePlaces& places,
                                           const BusyFiles& busy) {
  uint32_t error = 0;
  for (int attempt = 1; attempt <= kMoveAttempts; ++attempt) {
    if (attempt > 1) Pause(kAttemptPause);
    // The slice's snapshot serves the first try; a retry looks again.
    const bool targetBusy = attempt == 1 ? busy.Holds(places.target) : IsFileBusyNow(places.target);
    const PlaceOutcome outcome = PlaceFile(places.source, places.target, targetBusy);
    if (outcome.moveError == 0) return 0;
    Trace("apply move failed file=" + path + ";attempt=" + std::to_string(attempt) +
          ";err=" + std::to_string(outcome.moveError));
    if (outcome.copyError == 0) return 0;
    Trace("apply copy failed file=" + path + ";attempt=" + std::to_string(attempt) +
          ";err=" + std::to_string(outcome.copyError));
    error = outcome.copyError;
    if (!IsRetriedCode(error)) break;
  }
  return error;
}

// The unlock, tried once per state, then one more move. Whether the file
// was busy, and who held it, is told only for a file that still fails; a
// holder that was ended and let the file in is no part of the error.
uint32_t ApplyUpdateState::PlaceAfterUnlock(const GameFilePlaces& places, uint32_t error) {
  bool occupied = IsBusyCode(error);
  std::string holders;
  if (!restartManagerTried) {
    restartManagerTried = true;
    const bool unlocked = UnlockByRestartManager(places.target, places.game, holders);
    occupied = occupied || unlocked || !holders.empty();
    if (unlocked) {
      Pause(kAfterUnlockPause);
      error = PlaceFile(places.source, places.target, IsFileBusyNow(places.target)).error();
      if (error == 0) return 0;
    }
  }
  if (occupied) {
    fileOccupied = true;
    if (!holders.empty()) lockerNames += (lockerNames.empty() ? "" : ", ") + holders;
  }
  return error;
}

bool ApplyUpdateState::CopyToRenamedPath(const std::string& path, const GameFilePlaces& places) {
  const uint32_t code = CopyPlacing(places.target, *places.renamed);
  if (code == 0) return true;
  Trace("apply special copy failed file=" + path + ";err=" + std::to_string(code));
  if (IsBusyCode(code)) fileOccupied = true;
  AddFailed(path, static_cast<int>(code));
  return false;
}

// The path joins the apply list once its data is on disk (FlushPlaced, at
// the end of the slice); the progress moves now.
void ApplyUpdateState::RecordPlaced(const std::string& path, const GameFilePlaces& places) {
  NotePlaced(path, places.target);
  if (places.renamed) unflushedFiles_.push_back(*places.renamed);
  if (totalFiles > 0) {
    const float left = static_cast<float>(workList.size());
    const auto percent =
        static_cast<intptr_t>(100.0f - left * 100.0f / static_cast<float>(totalFiles));
    LauncherContext::Instance().NotifyMain(LM_CHECK_PROGRESS, 0, percent);
  }
}

void ApplyUpdateState::DeleteAppliedPatchFiles() {
  const VersionMap& patches = MapOf(kGamePatchKey);
  // The first slice also sweeps the paths a resumed apply list brought.
  for (; patchSweepFrom_ < applyList.fileList.size(); ++patchSweepFrom_) {
    const std::string& path = applyList.fileList[patchSweepFrom_];
    if (patches.count(path) != 0) DeleteFile(PatchFileOf(path));
  }
}

void ApplyUpdateState::FinishGameApply() {
  LauncherContext& context = LauncherContext::Instance();
  if (!failedList.empty()) {
    if (fileOccupied) {
      extraText = LocalizedFileOccupiedText();
      errorText = lockerNames;
      errorDetail.clear();
      for (const std::string& entry : failedList) {
        if (!errorDetail.empty()) errorDetail += "\n";
        errorDetail += entry;
      }
    } else {
      extraText.clear();
      errorText = kGenericFailure;
      errorDetail = " ";
      for (const std::string& entry : failedList) errorDetail += entry + " ";
    }
    result = -1;
    return;
  }
  const std::string game = GameFolder();
  const std::string tmpMap = JoinPath(game, kTmpGameMapName);
  // The copy is a rename of a finished temporary file: a crash leaves the
  // old map or the new one, and the apply list until the new one is in.
  const std::string map = JoinPath(game, kGameMapName);
  if (!game.empty() && CopyFileReplacing(tmpMap, map) == 0) {
    FlushPlacedFiles({map});  // the new map is in before the list goes
    DeleteFileIfExists(UpdateFile(kApplyListName));
    DeleteFile(tmpMap);
    context.LoadLocalGameVersion();
  }
  if (!context.downloadLog.firstInstall) {
    DownloadManager::GetInstance().ReportSpeedDetail("23", "apply_update_game_success", false);
  }
  result = 1;
}

// --- both modes --------------------------------------------------------------

int ApplyUpdateState::RebuildFromPatch(const std::string& path, const std::string& oldFile,
                                       const std::string& newFile,
                                       const std::string& patchFile) const {
  if (LauncherContext::Instance().patchOption == 1) {
    // The patch is held whole: the size the map gives the file bounds
    // what the patch may claim.
    const VersionMap& updates =
        MapOf(mode == StateMode::LauncherFiles ? kLauncherUpdateKey : kGameUpdateKey);
    const auto entry = updates.find(path);
    std::optional<int64_t> targetSize;
    if (entry != updates.end()) targetSize = entry->second.size;
    return ApplyPatchInMemory(oldFile, newFile, patchFile, targetSize) == 0
               ? 0
               : static_cast<int>(PatchError::ApplyFailed);
  }
  uint32_t detail = 0;
  const int code = ApplyPatchStreaming(oldFile, newFile, patchFile, detail);
  if (code == 0) return 0;
  // The detail names the cause (a system code, a patch code or the step);
  // the few failures without one are told by the result itself.
  return detail != 0 ? static_cast<int>(detail) : code;
}

// A patch made against another old file still applies, but builds a wrong
// file: it must never be placed. The patch is dropped and the whole file
// fetched instead.
bool ApplyUpdateState::RebuiltFileMatches(const std::string& path, const std::string& rebuilt) {
  const VersionMap& updates =
      MapOf(mode == StateMode::LauncherFiles ? kLauncherUpdateKey : kGameUpdateKey);
  const auto entry = updates.find(path);
  std::string md5;
  int64_t size = 0;
  if (entry != updates.end() && CheckFileMd5(rebuilt, entry->second.md5, md5, size)) return true;
  Trace("apply patch mismatch file=" + path + ";md5=" + md5);
  DeleteFile(rebuilt);
  DeleteFile(PatchFileOf(path));
  refetchList.push_back(path);
  return false;
}

void ApplyUpdateState::QueueRefetches() {
  DownloadManager& engine = DownloadManager::GetInstance();
  const VersionMap& updates =
      MapOf(mode == StateMode::LauncherFiles ? kLauncherUpdateKey : kGameUpdateKey);
  std::vector<std::string> paths;
  paths.swap(refetchList);
  const ActiveUrlsScope hosts(engine, engine.cdnUrls);
  // Counted before each call: an answer may come before DownloadFile returns.
  refetchPending += static_cast<int32_t>(paths.size());
  for (const std::string& path : paths) {
    wholeFiles.insert(path);
    const VersionEntry& entry = updates.at(path);
    const std::string target = UpdateFile(path);
    DeleteFile(target + ".cfg");
    engine.DownloadFile(path, target, entry.md5, entry.size, ForwardFileDownloaded, ForwardProgress,
                        UserValueOf(StateTypeId::ApplyUpdate), 0, 0);
  }
}

void ApplyUpdateState::AddFailed(const std::string& path, int code) {
  failedList.push_back(path + "(" + ErrorKindName(code) + ")");
}

void ApplyUpdateState::NotePlaced(const std::string& path, const std::string& file) {
  unflushedPaths_.push_back(path);
  unflushedFiles_.push_back(file);
}

// Makes the files placed since the last call durable and gives their
// paths; when that fails they count as failed and none is given, so no
// list or map names a file that a power cut could still empty.
std::vector<std::string> ApplyUpdateState::FlushPlaced() {
  std::vector<std::string> paths;
  paths.swap(unflushedPaths_);
  std::vector<std::string> files;
  files.swap(unflushedFiles_);
  if (files.empty()) return paths;
  const uint32_t error = g_flush(files);
  if (error == 0) return paths;
  Trace("apply flush failed;err=" + std::to_string(error));
  for (const std::string& path : paths) AddFailed(path, static_cast<int>(error));
  return {};
}

void EnterGameAfterSkinReload() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  // Only the launcher check that asked for the reload ends here; a check
  // the player started while the skin reloaded owns the machine now.
  const State* current = context.CurrentState();
  const bool waitingLauncherStep = current != nullptr &&
                                   current->mode == StateMode::LauncherFiles &&
                                   (current->TypeId() == StateTypeId::CheckVersion ||
                                    current->TypeId() == StateTypeId::ApplyUpdate);
  if (current != nullptr && !waitingLauncherStep) return;
  context.ChangeState(std::make_unique<EnterGameState>());
}
