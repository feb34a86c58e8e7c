/*
 * Readies the local version map and asks the gate for the content servers, which the next state
 * needs. Enter stops a pre-download, loads the map or else queues files for hashing, then sends
 * the request. The answer sets result to 1 or -1; Process first hashes the whole queue into the
 * context's map under localKey and only then acts on result. mode selects the launcher's or the
 * game's preparation and reply handler. A game reply may carry the remote map itself, and
 * gotRemoteMap then skips the state that would request it.
 */
#include "update/prepare_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/file_copy.h"
#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/files/folder_listing.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/md5.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/settings/save_file_names.h"
#include "core/startup/thread_ids.h"
#include "core/text/json_text.h"
#include "core/text/json_values.h"
#include "core/versions/version_map_io.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "telemetry/public_ip_lookup.h"
#include "update/chain_failure.h"
#include "update/chain_files.h"
#include "update/check_version_state.h"
#include "update/gate_requests.h"
#include "update/pre_download_state.h"
#include "update/request_remote_state.h"
#include "update/state_forwarding.h"

namespace {

// Left out when the game folder is listed for hashing, so their contents do not enter the local
// version map as game files.
const std::vector<std::string> kGameFoldersLeftOut = {
    std::string(kSaveFolderName), std::string(kUpdateFolderName), std::string(kExceptionFolderName),
    std::string(kWebDataFolderName)};
constexpr size_t kLongestShownReply = 128;
constexpr const char kSavedReplyNote[] =
    "The information has been saved to file:exception/response.txt";

// A regular file, opened without following a link and without blocking on
// a FIFO that happens to lie in the game folder.
bool HashRegularFile(const std::string& path, std::string& md5, int64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat info {};
  // The checks run in this order so that a folder or device is turned away before any reading
  // starts.
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && FileMd5Hex(fd, md5, size);
  ::close(fd);
  return ok;
}

bool CanOpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

void PrepareState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& engine = DownloadManager::GetInstance();
  if (mode == StateMode::LauncherFiles) RequestPublicIp(UserValueOf(StateTypeId::Prepare));
  // Comes before this state's own request, because both machines use the one DownloadManager and
  // stopping a download resets it.
  StopPreDownload();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  context.FindGameWindows();
  hashQueue.clear();
  hashTotal = 0;
  if (mode == StateMode::LauncherFiles) {
    PrepareLauncherFiles();
  } else {
    PrepareGameFiles();
  }
  // Zero means no answer yet. It has to be set before the request, or an answer that arrives
  // during the call would be overwritten.
  result = 0;
  const ActiveUrlsScope hosts(engine, engine.gateUrls);
  engine.DownloadMemory(BuildGatePath(), "", ForwardHttpResponse,
                        UserValueOf(StateTypeId::Prepare));
}

void PrepareState::StopPreDownload() {
  LauncherContext& context = LauncherContext::Instance();
  State* machine = context.PreDownloadStateSlot();
  // No machine, nothing to stop: preDownloadWanted then keeps its value.
  if (machine == nullptr) return;
  const auto* preDownload = dynamic_cast<const PreDownloadState*>(machine);
  // Only a machine in its Download step is told as paused and may be wanted again. In the other
  // steps it is just removed, and preDownloadWanted is left alone.
  if (preDownload != nullptr && preDownload->step == PreDownloadStep::Download) {
    DownloadManager& engine = DownloadManager::GetInstance();
    engine.ReportSpeed("pause");
    engine.Reset(0);
    // A download the player left running is wanted again afterwards.
    context.preDownloadWanted = !context.preDownloadPaused.load();
    context.NotifyMain(LM_PREDLC_VIEW, static_cast<uintptr_t>(-1), -1);
    context.NotifyGame(GM_PREDLC_STATE, 0, PREDLC_STATE_PAUSED);
  }
  // Exit needs the object, so it runs before the slot is emptied. Later callbacks for the machine
  // find no one and are dropped.
  machine->Exit(nullptr);
  context.SetPreDownloadState(nullptr);
}

void PrepareState::PrepareLauncherFiles() {
  LauncherContext& context = LauncherContext::Instance();
  CreateDirectoryTree(UpdateFolder());
  CreateDirectoryTree(ExceptionFolder());
  const ChainFiles files = ChainFilesOf(mode);
  localKey = files.localKey;
  remoteKey = files.remoteKey;
  mapPath = files.mapPath;
  tmpPath = files.tmpPath;
  context.resourcesChanged = 0;

  VersionMap& local = context.versionMaps[localKey];
  std::string errors;
  // Only when the map cannot be loaded are the files on disk hashed to rebuild it: the listed data
  // files and everything in the web runtime folder. basePath is the prefix HashQueuedFiles cuts
  // off to get the names.
  if (!LoadVersionMapFile(mapPath, local, errors)) {
    basePath = std::string(kBaseFolder);
    for (std::string_view name : kLauncherDataFiles) hashQueue.push_back(JoinPath(basePath, name));
    std::vector<std::string> cef;
    ListFilesRecursive(JoinPath(basePath, kWebRuntimeFolderName), cef, {});
    hashQueue.insert(hashQueue.end(), cef.begin(), cef.end());
    hashTotal = static_cast<int32_t>(hashQueue.size());
  }
  // The map always carries the running launcher, whatever its file says.
  std::string md5;
  int64_t size = 0;
  if (HashRegularFile(JoinPath(kBaseFolder, kLauncherExeName), md5, size)) {
    local[std::string(kLauncherExeName)] = {md5, static_cast<int32_t>(size)};
  }
}

void PrepareState::PrepareGameFiles() {
  LauncherContext& context = LauncherContext::Instance();
  const std::string game = GameFolder();
  // Without a game folder there is nothing to copy or list; the map may then stay empty.
  if (!game.empty()) {
    for (const auto& [mapName, diskName] : context.GetFileRenameMap()) {
      // The names come from a map, so a pair with an unusable path is skipped before it is joined
      // to the game folder.
      if (!IsSafeRelativePath(mapName) || !IsSafeRelativePath(diskName)) continue;
      const std::string source = JoinPath(game, mapName);
      const std::string target = JoinPath(game, diskName);
      // Copies only when the disk name is missing, so an existing file is not overwritten and a
      // second run does nothing. The source stays under its old name.
      if (CanOpenForReading(source) && !CanOpenForReading(target)) {
        CopyFileReplacing(source, target);
      }
    }
  }
  const ChainFiles files = ChainFilesOf(mode);
  localKey = files.localKey;
  remoteKey = files.remoteKey;
  mapPath = files.mapPath;
  tmpPath = files.tmpPath;

  VersionMap& local = context.ResetVersionMap(localKey);
  std::string text;
  std::string errors;
  // The parse runs only if the read worked. Either failure leads to hashing the game folder
  // instead.
  if (!ReadTextFile(mapPath, text) || !ParseVersionMap(text, local, errors)) {
    // A parse that failed midway may have left entries, which must not mix with the hashed ones.
    local.clear();
    basePath = game;
    std::vector<std::string> found;
    if (!game.empty()) ListFilesRecursive(game, found, kGameFoldersLeftOut);
    hashQueue.assign(found.begin(), found.end());
    hashTotal = static_cast<int32_t>(hashQueue.size());
  }
  // Forgets an earlier answer, so that only this request's reply can skip the remote state.
  gotRemoteMap = false;
}

// Empties the queue in one call. A file that cannot be hashed is left out of the map and sends no
// progress, but the next message counts it, since the share comes from what remains.
void PrepareState::HashQueuedFiles() {
  LauncherContext& context = LauncherContext::Instance();
  VersionMap& local = context.versionMaps[localKey];
  while (!hashQueue.empty()) {
    const std::string path = std::move(hashQueue.front());
    hashQueue.pop_front();
    std::string md5;
    int64_t size = 0;
    // The path must be longer than the base and its slash, so the name is not empty. With base
    // "game", "game/a.txt" has 10 characters, more than 5, and gives "a.txt"; "game/" is skipped.
    if (path.size() <= basePath.size() + 1 || !HashRegularFile(path, md5, size)) continue;
    local[path.substr(basePath.size() + 1)] = {md5, static_cast<int32_t>(size)};
    // Single precision, truncated: 6 files give 15, 29, 45, 59, 75, 90.
    const float remaining = static_cast<float>(hashQueue.size());
    // hashTotal cannot be 0 here: it is set to the queue's length whenever the queue is filled.
    const float done = 1.0f - remaining / static_cast<float>(hashTotal);
    context.NotifyMain(LM_CHECK_PROGRESS, 0, static_cast<intptr_t>(done * 90.0f));
  }
}

void PrepareState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  // Hashing comes before the look at result, so the next state finds the local map finished even
  // when the gate answered long before.
  HashQueuedFiles();
  if (result > 0) {
    std::unique_ptr<State> next;
    // Set only by a game reply that carried a readable map. The launcher chain therefore goes
    // through RequestRemoteState.
    if (gotRemoteMap) {
      next = std::make_unique<CheckVersionState>(mode);
    } else {
      next = std::make_unique<RequestRemoteState>(mode);
    }
    LauncherContext::Instance().ChangeState(std::move(next));
  } else if (result < 0) {
    ChangeStateOnFailure(*this);
  }
}

void PrepareState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  hashQueue.clear();
  hashTotal = 0;
}

void PrepareState::OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                                  const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  std::string text;
  if (body != nullptr && length > 0) {
    text.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
  }
  if (mode == StateMode::LauncherFiles) {
    OnLauncherGateReply(code, text);
  } else {
    OnGameGateReply(code, url, text, message);
  }
}

void PrepareState::OnLauncherGateReply(int code, const std::string& body) {
  LauncherContext& context = LauncherContext::Instance();
  // The launcher chain records no texts: its failures are never shown.
  result = -1;
  // Each early return from here on leaves result at -1; only the last line turns it into success.
  if (code < 0) return;
  Json::Value root;
  Json::Value others;
  std::string errors;
  // The settings are read from the inner object that ReadGateOthers fills, not from the root as in
  // the game chain.
  if (!ParseJsonText(body, root, errors) || !ReadGateOthers(root, others)) return;

  // Each setting is optional and is stored only when it could be read, so a reply without it keeps
  // the context's former value. Settings stored here stay in force even if the address list below
  // then fails.
  int32_t patchOption = 0;
  if (ReadJsonInt(others, "PatchOption", patchOption)) context.patchOption = patchOption;
  bool flag = false;
  if (ReadJsonBool(others, "UseWebExtraParam", flag)) context.useWebExtraParam = flag;
  if (ReadJsonBool(others, "DeleteLogTXT", flag)) context.deleteLogTxt = flag;
  if (ReadJsonBool(others, "PreDlcCheck", flag)) context.preDlcCheck = flag;
  Json::Value transToGame;
  if (FindJsonMember(others, "TransToGame", transToGame)) {
    WriteJsonFile(transToGame, JoinPath(SaveFolder(), kTransToGameFileName));
  }

  std::vector<std::string> addresses;
  if (!ReadAddressList(others, "DlcAddr", addresses)) return;
  // Cleared on each reply that has an address list, so the flag does not outlast the gate's wish;
  // it is set again below only if this reply asks for it.
  context.forceUpdateLauncher = false;
  // No content server means nothing can be checked: a failure, not an
  // update with nothing to fetch.
  if (addresses.empty()) return;
  DownloadManager::GetInstance().SetCdnList(addresses);
  std::string activity;
  if (ReadJsonString(others, "ActivityAddr", activity)) context.activityAddr.Set(activity);
  Json::Value force;
  // The member counts as set when its text form is not empty; the text itself is not compared with
  // anything.
  if (FindJsonMember(others, "ForceUpdateLauncher", force) && !JsonTextForm(force).empty()) {
    context.forceUpdateLauncher = true;
  }
  result = 1;
}

void PrepareState::OnGameGateReply(int code, const std::string& url, const std::string& body,
                                   const std::string& message) {
  LauncherContext& context = LauncherContext::Instance();
  // Failure until proven otherwise, as for the launcher, but here each failing branch also leaves
  // a text for the error report.
  result = -1;
  if (code < 0) {
    errorCode = code;
    errorText = "Request Failed:" + message;
    errorDetail = url;
    return;
  }
  // A long reply (an error page, say) goes to a file rather than the dialog.
  auto detailOfBody = [&body] {
    // A body of 128 bytes is shown as it is; one of 129 is written to the file and the note stands
    // in for it.
    if (body.size() <= kLongestShownReply) return body;
    WriteTextFile(JoinPath(ExceptionFolder(), "response.txt"), body);
    return std::string(kSavedReplyNote);
  };
  Json::Value root;
  std::string errors;
  if (!ParseJsonText(body, root, errors)) {
    errorText = "Parse Failed:" + errors;
    errorDetail = detailOfBody();
    return;
  }
  std::vector<std::string> addresses;
  ReadAddressList(root, "DlcAddr", addresses);
  // Catches a list that could not be read as well as one with no entries, so the read's own result
  // is not needed.
  if (addresses.empty()) {
    errorText = "Invalid DlcAddr";
    errorDetail = detailOfBody();
    return;
  }
  DownloadManager::GetInstance().SetCdnList(addresses);

  Json::Value cdn;
  VersionMap remote;
  // Parsed into a map of its own, so a bad text leaves the context's map as it was. A missing or
  // unreadable member is no failure: gotRemoteMap stays false and RequestRemoteState fetches the
  // map.
  if (FindJsonMember(root, "CDN", cdn) && cdn.isString() &&
      ParseVersionMap(cdn.asString(), remote, errors)) {
    // The same outcome as fetching the map from the content servers.
    context.remoteGameVersion.Set(VersionOfMap(remote));
    // Moved only after the version has been taken from it, since the move leaves remote without
    // dependable contents.
    context.versionMaps[remoteKey] = std::move(remote);
    WriteRemoteMapFile(tmpPath, cdn.asString());
    // Reads from the file written on the line before, so these two cannot change places.
    context.downloadGameVersion.Set(ReadVersionField(tmpPath, context.downloadGameVersion.Get()));
    gotRemoteMap = true;
  }
  result = 1;
}
