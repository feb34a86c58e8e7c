/*
 * Takes a pre-download from asking for servers to a finished version folder, one action per
 * Process call. step names the stage; a positive result runs its action, 0 waits, and a negative
 * one with step Error ends the run. Answers come back through the Forward functions, which find
 * the machine in its context slot, and the handlers choose the next step: Query, Gate if the query
 * gave no servers, RemoteMap, perhaps PatchList, Download, Finish. The version maps, the version
 * and the wanted flag are kept in LauncherContext between steps. Finish and a quiet stop remove
 * the machine, so nothing may touch it afterwards.
 */
#include "update/pre_download_state.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/file_write.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/language/language_strings.h"
#include "core/startup/thread_ids.h"
#include "core/versions/patch_extension.h"
#include "core/versions/pre_download_folder.h"
#include "core/versions/version_file_names.h"
#include "core/versions/version_map_io.h"
#include "core/versions/version_text.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "platform/system_error.h"
#include "update/enter_game_state.h"
#include "update/gate_requests.h"
#include "update/state_error_dialog.h"

namespace {

constexpr uint32_t kUserValue = static_cast<uint32_t>(StateTypeId::PreDownload);
constexpr const char kRemoteKey[] = "_remote_predownload_version_";
constexpr const char kUpdateKey[] = "_update_predownload_version_";
constexpr const char kPatchKey[] = "_predownload_patch_version_";
constexpr const char kLocalGameKey[] = "_local_game_version_";
// The error step's number is part of the text, whichever step failed.
constexpr const char kRequestFailed[] = "PreDlc Request:7 Failed:";

// Looked up afresh for each callback instead of keeping a pointer, because the slot can be emptied
// between two callbacks. Null means there is no machine to tell.
State* Machine() { return LauncherContext::Instance().PreDownloadStateSlot(); }

void SetView(int view, intptr_t detail) {
  LauncherContext::Instance().NotifyMain(LM_PREDLC_VIEW, static_cast<uintptr_t>(view), detail);
}

// Worked out again from preDownloadVersion on each call, so it means something only after
// OnRemoteVersionMap has stored that version. Callers test for an empty folder before they write
// anything there.
std::string VersionFolder() {
  std::string folder;
  PreDownloadFolderOf(LauncherContext::Instance().preDownloadVersion.Get(), folder);
  return folder;
}

// Removes the machine from its slot; the caller touches nothing of it
// afterwards.
void RemoveMachine(PreDownloadState& machine) {
  // Exit comes first, while the object is still in its slot and its step can still tell whether
  // the engine has to be reset.
  machine.Exit(nullptr);
  LauncherContext::Instance().SetPreDownloadState(nullptr);
}

}  // namespace

// No request goes out from here: SetStep makes result 1, and the next Process call sends the
// query. hasWork turns true only when the comparison of the maps finds files to fetch.
void PreDownloadState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  mode = StateMode::GameFiles;
  if (!DirectoryExists(PreDownloadFolder())) CreateDirectoryTree(PreDownloadFolder());
  hasWork = false;
  SetStep(PreDownloadStep::Query);
  SetView(PREDLC_VIEW_DOWNLOAD, 0);
}

// Stores the step twice, here and in the context, so a plain assignment to step anywhere in the
// machine keeps the UI's copy current. The stores are separate, so the two can differ for a
// moment.
PublishedPreDownloadStep& PublishedPreDownloadStep::operator=(PreDownloadStep next) {
  value_ = next;
  LauncherContext::Instance().preDownloadStep = static_cast<int32_t>(next);
  return *this;
}

// The step's own number is the positive result that makes Process run it: RemoteMap gives result
// 3. None gives 0, so nothing runs. Errors must not come through here, since Error is 7 and
// Process would call RunStep, which has no case for it; they set step alone and leave result at
// -1.
void PreDownloadState::SetStep(PreDownloadStep next) {
  step = next;
  result = static_cast<int32_t>(next);
}

void PreDownloadState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  const PreDownloadStep current = step;
  if (result > 0) {
    RunStep();
    return;
  }
  // Zero is a wait. In Download the count of pending files is polled on each call; in the other
  // steps a zero result does nothing.
  if (result == 0 && current == PreDownloadStep::Download) {
    CheckDownloadsDone();
    return;
  }
  if (result >= 0 || current != PreDownloadStep::Error) return;

  LauncherContext& context = LauncherContext::Instance();
  // Leaving Error here makes the report happen once: result stays negative, but the next call
  // finds step None and returns at the check above.
  step = PreDownloadStep::None;
  SetView(PREDLC_VIEW_NONE, 0);
  context.preDownloadWanted = false;
  // An empty text asks for an end without a dialog, as when the gate lists no pre-download
  // servers.
  if (errorText.empty()) {
    RemoveMachine(*this);  // a quiet stop: the gate offers no pre-download
    return;
  }
  // Stays in its slot, doing nothing, until the dialog's stop removes it.
  ShowStateError(*this, "", "STRING_CONFIRM", StopPreDownloadAfterError);
}

void PreDownloadState::RunStep() {
  switch (step.load()) {
    case PreDownloadStep::Query:
      Request(true, BuildPreDownloadPath());
      break;
    case PreDownloadStep::Gate:
      Request(true, BuildGatePath());
      break;
    case PreDownloadStep::RemoteMap:
      Request(false, std::string(kGameMapName));
      break;
    case PreDownloadStep::PatchList:
      Request(false, BuildPatchPath(kPatchListName));
      break;
    case PreDownloadStep::Download: {
      DownloadManager& engine = DownloadManager::GetInstance();
      // Asks the content servers about this one patch file before anything is queued. Either
      // answer, there or not there, leads to QueueDownloads; only a failed probe ends the run.
      const std::string path = BuildPatchPath("QUIL.exe.patch");
      answered_ = false;
      {
        const ActiveUrlsScope hosts(engine, engine.cdnUrls);
        engine.ProbeUrl(path, std::string(), ForwardPreDownloadProbeResult, kUserValue);
      }
      // Without a content server the probe is not made; asking again every
      // tick would never end.
      if (!answered_) Fail(syserr::kGenFailure, kRequestFailed + std::string(" no answer"), path);
      break;
    }
    case PreDownloadStep::Finish:
      Finish();
      break;
    default:
      break;
  }
}

// result and answered_ are cleared before the call because the handler can run inside it. Clearing
// them afterwards would wipe out the next step it chose.
void PreDownloadState::Request(bool gateList, const std::string& path) {
  DownloadManager& engine = DownloadManager::GetInstance();
  result = 0;
  answered_ = false;
  {
    // The gate's hosts serve the Query and Gate requests, the content servers' hosts the two maps.
    const ActiveUrlsScope hosts(engine, gateList ? engine.gateUrls : engine.cdnUrls);
    engine.DownloadMemory(path, std::string(), ForwardPreDownloadHttpResponse, kUserValue);
  }
  // The engine answers nothing once it stops running; the step then fails
  // as a request would, rather than waiting for ever.
  if (!answered_) OnHttpResponse(ToCode(DownloadResult::Error), path, nullptr, 0, "no answer");
}

// Sets the pair Process looks for, a negative result and step Error. It overwrites an earlier
// error, so callers that may come second test result first.
void PreDownloadState::Fail(int code, const std::string& text, const std::string& detail) {
  result = -1;
  step = PreDownloadStep::Error;
  errorCode = code;
  errorText = text;
  errorDetail = detail;
}

void PreDownloadState::OnHttpResponse(int code, const std::string& url, const uint8_t* body,
                                      int length, const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  answered_ = true;
  // Failure is the starting assumption: a branch that goes on calls SetStep, which makes result
  // positive again, and a branch that fails needs only to set step to Error.
  result = -1;
  const PreDownloadStep current = step;
  if (code < 0) {
    // Two failures do not end the run. Without a patch list the patch map is still as
    // OnRemoteVersionMap reset it, and without an answer to the query the gate is asked instead. A
    // failed Gate or RemoteMap request is fatal.
    if (current == PreDownloadStep::PatchList) {
      SetStep(PreDownloadStep::Download);  // whole files, then
    } else if (current == PreDownloadStep::Query) {
      SetStep(PreDownloadStep::Gate);
    } else {
      Fail(code, kRequestFailed + message, url);
    }
    return;
  }
  std::string reply;
  // A null or zero-length body leaves reply empty, and the step's parser then deals with the empty
  // text.
  if (body != nullptr && length > 0) {
    reply.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
  }
  switch (current) {
    case PreDownloadStep::Query: {
      std::vector<std::string> servers;
      std::string error;
      // An answer that parses but names no server counts as no answer, and the gate is asked.
      if (ParseTwPcAddr(reply, servers, error) && !servers.empty()) {
        DownloadManager::GetInstance().SetCdnList(servers);
        SetStep(PreDownloadStep::RemoteMap);  // no need to ask the gate
      } else {
        SetStep(PreDownloadStep::Gate);
      }
      break;
    }
    case PreDownloadStep::Gate:
      OnGateReply(reply);
      break;
    case PreDownloadStep::RemoteMap:
      OnRemoteVersionMap(reply);
      break;
    case PreDownloadStep::PatchList: {
      std::string errors;
      // The outcome of the parse is not tested, because patches are optional: a file without an
      // entry in this map is fetched whole.
      ParseVersionMap(reply, LauncherContext::Instance().versionMaps[kPatchKey], errors);
      SetStep(PreDownloadStep::Download);
      break;
    }
    // Reached when an answer arrives in a step that sends no request of this kind.
    default:
      step = PreDownloadStep::Error;
      errorText = kRequestFailed + std::string(" unknown");
      errorDetail = url;
      break;
  }
}

void PreDownloadState::OnGateReply(const std::string& reply) {
  std::vector<std::string> contentServers;
  std::vector<std::string> preDownloadServers;
  std::string error;
  if (!ParseDlcAddr(reply, contentServers, preDownloadServers, error, true)) {
    step = PreDownloadStep::Error;
    errorText = "PreDlc parse gate dlcAddr Failed:" + error;
    errorDetail = reply;
    return;
  }
  if (preDownloadServers.empty()) {
    step = PreDownloadStep::Error;
    // The text has to be empty here, since Process tells a quiet stop from an error to show by
    // that alone.
    errorText.clear();
    return;
  }
  DownloadManager::GetInstance().SetCdnList(preDownloadServers);
  SetStep(PreDownloadStep::RemoteMap);
}

void PreDownloadState::OnRemoteVersionMap(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  VersionMap& remote = context.ResetVersionMap(kRemoteKey);
  std::string errors;
  if (!ParseVersionMap(reply, remote, errors)) {
    // result is still -1 from OnHttpResponse, so setting step is enough to make Process report
    // this. The same holds for the other early returns below.
    step = PreDownloadStep::Error;
    errorText = "PreDlc parse remote Failed: :" + errors;
    errorDetail = reply;
    return;
  }
  const std::string version = VersionOfMap(remote);
  const VersionCompare compare =
      CompareVersions(version, context.localGameVersion.Get(), context.remoteGameVersion.Get());
  // Only a version that compares as Newer goes on; the other outcomes end the run with a text of
  // their own.
  if (compare != VersionCompare::Newer) {
    step = PreDownloadStep::Error;
    const LanguageStrings& strings = LanguageStrings::GetInstance();
    switch (compare) {
      case VersionCompare::BelowThird:
        errorText = strings.GetString("STRING_ERROR_DLC_OUTDATED");
        break;
      case VersionCompare::NotNewer:
        errorText = strings.GetString("STRING_ERROR_DLC_LAST");
        break;
      case VersionCompare::AboveThird:
        errorText = strings.GetString("STRING_ERROR_DLC_FIRST");
        break;
      default:
        errorText = "PreDlc check failed:" + std::to_string(static_cast<int32_t>(compare));
        break;
    }
    return;
  }
  // Stored before any download, because VersionFolder derives the folder from this value again
  // when files are queued and when they are done.
  context.preDownloadVersion.Set(version);
  std::string folder;
  if (!PreDownloadFolderOf(version, folder)) {
    step = PreDownloadStep::Error;
    errorText = "PreDlc check failed: version " + version;
    return;
  }
  // Without the installed map nothing can be told apart: that is a failed
  // pre-download, not one with nothing left to fetch. Asked before anything
  // is written, so a failure leaves no half-begun version folder.
  if (!context.LoadLocalGameVersionMap()) {
    step = PreDownloadStep::Error;
    errorText = "PreDlc load local version map Failed";
    errorDetail = kGameMapName;
    return;
  }
  if (!DirectoryExists(folder)) CreateDirectoryTree(folder);
  // A mere check writes no map. In a wanted run the reply waits under a temporary name, and
  // CheckDownloadsDone renames it once no file is pending.
  if (context.preDownloadWanted) WriteTextFile(JoinPath(folder, kTmpPreDownloadMapName), reply);

  VersionMap& toFetch = context.ResetVersionMap(kUpdateKey);
  std::vector<std::string> dropped;
  DiffVersionMaps(context.versionMaps[kLocalGameKey], remote, toFetch, dropped);
  // Nothing differs from the installed game: hasWork stays false, so Finish reports the version as
  // already fetched.
  if (toFetch.empty()) {
    SetStep(PreDownloadStep::Finish);
    return;
  }
  hasWork = true;
  if (!context.preDownloadWanted) {
    SetStep(PreDownloadStep::Finish);  // only tells that there is something to fetch
    return;
  }
  context.ResetVersionMap(kPatchKey);
  // With patchOption at 0 or below, or no known installed version, the patch list is not requested
  // and whole files are fetched.
  const bool askPatches = context.patchOption > 0 && !context.localGameVersion.Get().empty();
  SetStep(askPatches ? PreDownloadStep::PatchList : PreDownloadStep::Download);
}

void PreDownloadState::OnProbeResult(int code, const std::string& url, bool exists,
                                     const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  answered_ = true;
  if (code >= 0) {
    PatchExtensionFlag = exists ? 0 : 1;
    QueueDownloads();
    return;
  }
  // While the probe is out result is still 5, the Download step's number, so its failure is
  // recorded. A negative result means an error is already waiting, and that one is kept.
  if (result >= 0) Fail(code, message, url);
}

void PreDownloadState::QueueDownloads() {
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& engine = DownloadManager::GetInstance();
  const ActiveUrlsScope hosts(engine, engine.cdnUrls);
  engine.Reset(1);  // the pre-download's own speed limit applies
  // Turns the step from running into waiting. Left at 5, result would make Process send the probe
  // and queue everything again on the next call.
  result = 0;
  engine.ResetStats();

  const VersionMap& toFetch = context.versionMaps[kUpdateKey];
  const VersionMap& patches = context.versionMaps[kPatchKey];
  const bool patchesInUse = context.patchOption > 0 && !patches.empty();
  const std::string folder = VersionFolder();
  struct Job {
    std::string url, target, md5;
    int32_t size;
  };
  // All jobs are built before the first is handed to the engine, so a bad md5 anywhere fails the
  // run with nothing from this list queued.
  std::vector<Job> jobs;
  for (const auto& [name, entry] : toFetch) {
    // For a name in the patch map the url, md5 and size all come from the patch entry, so the file
    // is stored under the patch's md5, not the md5 of the full file.
    const auto patch = patchesInUse ? patches.find(name) : patches.end();
    Job job;
    if (patch != patches.end()) {
      job = {BuildPatchPath(name + PatchFileExtension()), JoinPath(folder, patch->second.md5),
             patch->second.md5, patch->second.size};
    } else {
      job = {name, JoinPath(folder, entry.md5), entry.md5, entry.size};
    }
    // The md5 names the file: anything else would name a file elsewhere.
    if (folder.empty() || !IsMd5Text(job.md5)) {
      Fail(ToCode(DownloadResult::Error), kRequestFailed + std::string(" bad md5"), name);
      return;
    }
    jobs.push_back(std::move(job));
  }

  // Set before the first DownloadFile call, because each finished file takes one off. A callback
  // arriving before the count was set would be lost.
  pendingFiles = static_cast<int32_t>(jobs.size());
  // 64 bits, because the sizes are 32-bit but their sum can pass that range: two files of
  // 1,500,000,000 bytes make 3,000,000,000, above 2,147,483,647.
  int64_t total = 0;
  for (const Job& job : jobs) {
    total += job.size;
    engine.DownloadFile(job.url, job.target, job.md5, job.size, ForwardPreDownloadFileDownloaded,
                        ForwardPreDownloadProgress, kUserValue, 0, 0);
  }
  engine.totalBytes = total;
  engine.startTick = engine.tickCount();
  context.NotifyMain(LM_DOWNLOAD_PROGRESS, static_cast<uintptr_t>(engine.totalBytes),
                     static_cast<intptr_t>(engine.doneBytes));
  SetView(PREDLC_VIEW_DOWNLOAD, 1);
  context.NotifyGame(GM_PREDLC_STATE, 0, PREDLC_STATE_DOWNLOADING);
}

void PreDownloadState::OnFileDownloaded(int code, const std::string& url,
                                        const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  // A failed file is not taken off the count. Fail also makes result negative and leaves the
  // Download step, so CheckDownloadsDone is not reached and the map keeps its temporary name.
  if (code >= 0) {
    --pendingFiles;
  } else if (result >= 0) {
    Fail(code, message, url);  // the first failure is the one told
  }
}

void PreDownloadState::CheckDownloadsDone() {
  if (pendingFiles > 0) return;
  const std::string folder = VersionFolder();
  const std::string tmpMap = JoinPath(folder, kTmpPreDownloadMapName);
  // A rename: the finished map appears whole or not at all.
  if (!folder.empty()) std::rename(tmpMap.c_str(), JoinPath(folder, kPreDownloadMapName).c_str());
  // Tells Finish that nothing is left to fetch, so it reports the version as finished and not as
  // merely on offer.
  hasWork = false;
  SetStep(PreDownloadStep::Finish);
  DownloadManager::GetInstance().ReportSpeed("done");
}

void PreDownloadState::Finish() {
  LauncherContext& context = LauncherContext::Instance();
  SetStep(PreDownloadStep::None);
  // Still true only when the run was a check that found files but was not asked to fetch them; the
  // window then shows the offer. Otherwise the files have arrived or none were needed.
  if (hasWork) {
    SetView(PREDLC_VIEW_BEFORE, 0);
  } else {
    const std::string version = context.preDownloadVersion.Get();
    std::vector<std::string>& folders = context.preDownloadFolders;
    // A version can finish more than once in a run of the launcher, so it is added only when the
    // list lacks it.
    if (std::find(folders.begin(), folders.end(), version) == folders.end()) {
      folders.push_back(version);
    }
    SetView(PREDLC_VIEW_FINISH, 0);
    context.NotifyGame(GM_PREDLC_STATE, 0, PREDLC_STATE_FINISHED);
  }
  context.preDownloadWanted = false;
  // Must stay the last statement, since the object is given up here.
  RemoveMachine(*this);
}

void PreDownloadState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  // Tested before step is cleared below: the engine is reset only when the machine leaves in the
  // middle of its downloads.
  if (step == PreDownloadStep::Download) DownloadManager::GetInstance().Reset(1);
  step = PreDownloadStep::None;
  pendingFiles = 0;
  result = 0;
}

void PreDownloadState::OnProgress(double bytesPerSecond) {
  DownloadManager::GetInstance().AddSpeedSample(bytesPerSecond);
}

void ForwardPreDownloadFileDownloaded(uint32_t /*userData*/, int code, const std::string& url,
                                      const std::string& message) {
  // A callback that comes after the machine was removed finds an empty slot and is dropped.
  if (State* machine = Machine()) machine->OnFileDownloaded(code, url, message);
}

void ForwardPreDownloadHttpResponse(uint32_t /*userData*/, int code, const std::string& url,
                                    const uint8_t* body, int length, const std::string& message) {
  if (State* machine = Machine()) {
    machine->OnHttpResponse(code, url, body, length, message);
  }
}

void ForwardPreDownloadProbeResult(uint32_t /*userData*/, int code, const std::string& url,
                                   bool exists, const std::string& message) {
  if (State* machine = Machine()) machine->OnProbeResult(code, url, exists, message);
}

void ForwardPreDownloadProgress(uint32_t /*userData*/, double bytesPerSecond) {
  if (State* machine = Machine()) machine->OnProgress(bytesPerSecond);
}

void StopPreDownloadAfterError(int /*answer*/) {
  LauncherContext::Instance().StopPreDownload(false);
  // The failure left the area empty; the offer, when it still stands,
  // comes back at once, so the player can start it again in this run.
  nbase::PostTaskToThread(kWorkerThread, [] { ProbePreDownloadSoon(); });
}
