#include "update/download_files_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/startup/thread_ids.h"
#include "core/versions/patch_extension.h"
#include "core/versions/pre_download_folder.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "update/apply_update_state.h"
#include "update/chain_failure.h"
#include "update/chain_files.h"
#include "update/error_kind.h"
#include "update/pre_download_takeover.h"
#include "update/state_forwarding.h"

namespace {

constexpr intptr_t kPreDownloadViewNone = 0;
constexpr const char kOpenFailure[] = "failed,errno:";

bool CanOpenForReading(const std::string& path) {
  // Opening tests read permission as well as existence, and O_NONBLOCK keeps the call from hanging
  // on a FIFO that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The code after the message's last ":"; 0 without digits.
int CodeAfterLastColon(const std::string& message) {
  const size_t colon = message.rfind(':');
  if (colon == std::string::npos) return 0;
  // strtol stops at the first character that is no digit, so "open:(/a/b) failed,errno:32" gives
  // 32; the colon after "open" is passed over by the search from the end.
  return static_cast<int>(std::strtol(message.c_str() + colon + 1, nullptr, 10));
}

// The path inside "open:(<path>) failed,errno:<code>", else the message.
std::string OpenFailurePath(const std::string& message) {
  constexpr std::string_view kOpen = "open:(";
  const size_t first = message.find(kOpen);
  const size_t last = message.rfind(") failed");
  // The last test refuses a ") failed" that lies before the path could begin; the unsigned length
  // below would otherwise wrap to a huge value.
  if (first == std::string::npos || last == std::string::npos || first + kOpen.size() > last) {
    return message;
  }
  // In "open:(/a/b) failed,errno:32" first is 0 and last is 10, so 4 characters from position 6
  // are taken: "/a/b".
  return message.substr(first + kOpen.size(), last - first - kOpen.size());
}

}  // namespace

void DownloadFilesState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  DownloadManager& engine = DownloadManager::GetInstance();
  // Without content servers nothing could be fetched: a failure, never an
  // empty batch that counts as done.
  if (engine.cdnUrls.empty()) {
    result = -1;
    errorCode = ToCode(DownloadResult::Error);
    errorText = "Invalid DlcAddr";
    return;
  }
  if (mode == StateMode::LauncherFiles) {
    QueueDownloads();
    return;
  }
  const ActiveUrlsScope hosts(engine, engine.cdnUrls);
  engine.ProbeUrl(BuildPatchPath("QUIL.exe.patch"), "", ForwardProbeResult,
                  UserValueOf(StateTypeId::DownloadFiles));
}

void DownloadFilesState::OnProbeResult(int code, const std::string& url, bool exists,
                                       const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  // A negative code is a failed probe, not a missing file. The extension stays unknown, so nothing
  // is queued.
  if (code < 0) {
    result = -1;
    errorCode = code;
    errorText = message;
    errorDetail = url;
    return;
  }
  // Servers without the executable's ".patch" serve the other format.
  PatchExtensionFlag = exists ? 0 : 1;
  QueueDownloads();
}

void DownloadFilesState::QueueDownloads() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& engine = DownloadManager::GetInstance();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  const ChainFiles files = ChainFilesOf(mode);
  const VersionMap& update = context.versionMaps[files.updateKey];
  const VersionMap& patches = context.versionMaps[files.patchKey];
  result = 0;
  const ActiveUrlsScope hosts(engine, engine.cdnUrls);
  engine.Reset(0);

  std::string preDownloadFolder;
  bool takeOver = false;
  if (mode != StateMode::LauncherFiles &&
      PreDownloadFolderOf(context.remoteGameVersion.Get(), preDownloadFolder) &&
      DirectoryExists(preDownloadFolder)) {
    takeOver = true;
    if (CanOpenForReading(JoinPath(preDownloadFolder, kTmpPreDownloadMapName))) {
      // That pre-download never finished and is over now; its files are
      // still taken.
      context.ShowMsgBoxAsync(kNoWindow, "STRING_ERROR_NOTICE", "STRING_ERROR_DLC_CLOSE", "",
                              "STRING_CONFIRM", NotifyPreDownloadClosed, false);
    }
  }

  engine.ResetStats();
  queuedCount = 0;
  finishedCount = 0;
  const bool patchesInUse = context.patchOption.load() > 0 && !patches.empty();
  const std::string& updateFolder = UpdateFolder();
  int64_t total = 0;
  batchQueued_ = true;
  for (const auto& [path, entry] : update) {
    std::string name = path;
    std::string url = path;
    std::string md5 = entry.md5;
    int32_t size = entry.size;
    const auto patch = patchesInUse ? patches.find(path) : patches.end();
    if (patch != patches.end()) {
      name = path + PatchFileExtension();
      url = BuildPatchPath(name);
      md5 = patch->second.md5;
      size = patch->second.size;
    }
    if (takeOver && TakeFromPreDownloadFolder(preDownloadFolder, updateFolder, name, md5, size)) {
      continue;
    }
    // Counted before the call: a file found complete answers inside it.
    ++queuedCount;
    if (size > 0) total += size;
    engine.DownloadFile(url, JoinPath(updateFolder, name), md5, size, ForwardFileDownloaded,
                        ForwardProgress, UserValueOf(StateTypeId::DownloadFiles), 0, 0);
  }
  engine.totalBytes = total;
  engine.startTick = engine.tickCount();
  context.NotifyMain(LM_DOWNLOAD_PROGRESS, static_cast<uintptr_t>(engine.totalBytes),
                     static_cast<intptr_t>(engine.doneBytes));
}

void DownloadFilesState::OnFileDownloaded(int code, const std::string& url,
                                          const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  if (code >= 0) {
    ++finishedCount;
    return;
  }
  // A failed file is not counted as finished, and a later success does not reset result. When
  // several files fail, the last one's details are kept.
  result = -1;
  errorCode = code;
  errorText = message;
  errorDetail = url;
  if (message.find(kOpenFailure) == std::string::npos) return;
  const int systemCode = CodeAfterLastColon(message);
  // These are the two codes ErrorKindName calls "Occupied". Any other code keeps the engine's
  // message and url as set above.
  if (systemCode != 32 && systemCode != 33) return;
  // Another program holds the file: the dialog names it and says so.
  extraText = LocalizedFileOccupiedText();
  // For "open:(/g/a.pak) failed,errno:32" this gives "/g/a.pak(Occupied)".
  errorDetail = OpenFailurePath(message) + "(" + ErrorKindName(systemCode) + ")";
  errorText.clear();
}

void DownloadFilesState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  // Failure is tested before the counts, because a failed file would keep finishedCount below
  // queuedCount for good.
  if (result < 0) {
    // Transfers still running are left; their answers reach no state.
    ChangeStateOnFailure(*this);
    return;
  }
  if (!batchQueued_ || finishedCount < queuedCount) return;
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& engine = DownloadManager::GetInstance();
  engine.ReportSpeed("done");
  if (mode != StateMode::LauncherFiles) {
    // EnterGameState clears this flag only after it has started the game, so here it still tells a
    // first install from an update.
    if (context.downloadLog.firstInstall) {
      engine.ReportSpeedDetail("17", "download_game_finish", true);
    } else {
      engine.ReportSpeedDetail("22", "update_game_finish", true);
    }
  }
  context.ChangeState(std::make_unique<ApplyUpdateState>(mode));
}

void DownloadFilesState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  queuedCount = 0;
  finishedCount = 0;
}

// The notice has a single button, so the answer holds no choice. A free function needs no state
// object, which may be gone by the time the player answers.
void NotifyPreDownloadClosed(int /*answer*/) {
  LauncherContext::Instance().NotifyMain(LM_PREDLC_VIEW, kPreDownloadViewNone, 0);
}
