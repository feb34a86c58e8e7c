#include "update/enter_game_state.h"

#include <json/value.h>

#include <optional>
#include <utility>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/file_copy.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_folders.h"
#include "core/files/md5.h"
#include "core/files/path_text.h"
#include "core/game/game_process.h"
#include "core/settings/save_file_names.h"
#include "core/startup/self_update.h"
#include "core/startup/thread_ids.h"
#include "core/text/json_text.h"
#include "core/versions/version_file_names.h"
#include "core/versions/version_map_io.h"
#include "core/versions/version_text.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "update/chain_files.h"
#include "update/gate_requests.h"
#include "update/pre_download_state.h"
#include "update/state_clock.h"
#include "update/state_forwarding.h"

namespace {

// Periods are in milliseconds: 8 * 60 * 60000 is 28,800,000, or eight hours, well inside 32 bits.
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kDefaultRefreshPeriod = 8 * 60 * kMinute;
constexpr uint32_t kDefaultLauncherCheckPeriod = 12 * 60 * kMinute;
constexpr uint32_t kDefaultProbePeriod = 31 * kMinute;

constexpr const char kRemotePreDownloadKey[] = "_remote_predownload_version_";
constexpr const char kUpdatePreDownloadKey[] = "_update_predownload_version_";
constexpr const char kPreDownloadPatchKey[] = "_predownload_patch_version_";
constexpr const char kLocalGameKey[] = "_local_game_version_";

// Shared by every EnterGameState: the refresh rhythm lives on across the
// chains, the other two restart at each Enter.
uint32_t g_lastRefreshTick = 0;
uint32_t g_lastLauncherCheckTick = 0;
// None when a probe is due at once: after an Enter, or when a failed
// pre-download asks for one soon. The tick count starts at the machine's
// boot, so a stored 0 would hold the first probe back on a machine that
// started less than a period ago.
std::optional<uint32_t> g_lastProbeTick;

// Overrides outside 1 to 99, 0 and negative values included, fall back to the defaults. The range
// also makes the cast to unsigned and the product harmless: 99 minutes are 5,940,000 ms.
bool InPeriodRange(int32_t minutes) { return minutes >= 1 && minutes <= 99; }

void SetPreDownloadView(int view) {
  LauncherContext::Instance().NotifyMain(LM_PREDLC_VIEW, static_cast<uintptr_t>(view), 0);
}

// Copies the launcher's save file into the game's save folder for the game
// to read, dropping the launcher's copy once the game has it.
void HandFileToGame(const std::string& gameSave, const std::string& name) {
  const std::string source = JoinPath(SaveFolder(), name);
  // A failed copy keeps the source, so the next start can hand it over again.
  if (CopyFileReplacing(source, JoinPath(gameSave, name)) == 0) DeleteFileIfExists(source);
}

// The version of a served map: the "md5" of its "version" object, or the
// text itself in the other form the map readers take.
std::string ServedVersion(const std::string& reply) {
  Json::Value root;
  std::string errors;
  // The object test must come before the lookup by name, which JsonCpp does not allow on other
  // types such as arrays. The empty result tells OnCdnVersionMap to end the probe.
  if (!ParseJsonText(reply, root, errors) || !root.isObject()) return std::string();
  const Json::Value& version = root["version"];
  if (version.isString()) return version.asString();
  if (version.isObject() && version["md5"].isString()) return version["md5"].asString();
  return std::string();
}

void HandOverToNewLauncher() {
  LauncherContext& context = LauncherContext::Instance();
  if (context.mainWindow.load() == kNoWindow || context.uiHost == nullptr) return;
  // The main window's close ends the interface loop; the helper waits for
  // this process to end before it replaces anything.
  if (!context.uiHost->RequestQuit()) return;
  // Taken only once the quit is accepted, so a refused quit leaves the update pending. The
  // exchange reads and clears in one step, so the flag is used up by a single hand-over.
  const bool replaceLauncherExe = context.launcherExeUpdatePending.exchange(false);
  LaunchSelfUpdateHelper(kLauncherExe, replaceLauncherExe);
}

}  // namespace

void ResetEnterGameTicksForTesting() {
  g_lastRefreshTick = 0;
  g_lastLauncherCheckTick = 0;
  g_lastProbeTick.reset();
}

void ProbePreDownloadSoon() {
  nbase::AssertOnThread(kWorkerThread);
  g_lastProbeTick.reset();
}

EnterGameState::EnterGameState() : State(StateMode::GameFiles) {}

void EnterGameState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  result = 0;
  probeStep = 0;
  dlcAddrList.clear();
  preDlcAddrList.clear();

  const int32_t refresh = context.overrides.refreshInterval;
  const int32_t update = context.overrides.updateInterval;
  refreshPeriod =
      InPeriodRange(refresh) ? static_cast<uint32_t>(refresh) * kMinute : kDefaultRefreshPeriod;
  launcherCheckPeriod =
      InPeriodRange(update) ? static_cast<uint32_t>(update) * kMinute : kDefaultLauncherCheckPeriod;
  probePeriod = InPeriodRange(update) ? static_cast<uint32_t>(update) * kMinute + kMinute
                                      : kDefaultProbePeriod;
  g_lastLauncherCheckTick = StateTickCount();
  g_lastProbeTick.reset();

  const bool launcherUpdateWaiting =
      context.launcherExeUpdatePending || context.cefUpdatePending || context.fontUpdatePending;
  if (launcherUpdateWaiting && context.launcherUpdatePromptPending) {
    context.launcherUpdatePromptPending = false;
    context.NotifyMain(LM_SHOW_WINDOW, 0, 0);
    if (context.forceUpdateLauncher) {
      context.ShowMsgBoxAsync(kNoWindow, "STRING_UPDATE_NOTICE", "STRING_UPDATE_LAUNCHER", "",
                              "STRING_CONFIRM", ConfirmForcedLauncherUpdate, false);
    } else {
      context.ShowMsgBoxAsync(kNoWindow, "STRING_UPDATE_NOTICE", "STRING_UPDATE_LAUNCHER",
                              "STRING_CANCEL", "STRING_CONFIRM", ConfirmLauncherUpdate, false);
    }
    return;  // the game is not started while the prompt stands
  }
  // StartLauncherCheck clears the flag, not this state.
  if (context.autoEnterGame) StartGame();
}

void EnterGameState::StartGame() {
  LauncherContext& context = LauncherContext::Instance();
  const std::string game = GameFolder();
  std::string md5;
  int64_t size = 0;
  if (game.empty() || !FileMd5Hex(JoinPath(game, kGameMapName), md5, size)) {
    context.ShowErrorNotice("STRING_ERROR_CHECK_GAME_FAILED");
    return;
  }
  context.downloadLog.downloadSpeed = 0;
  context.downloadLog.downloadSize = 0;
  context.downloadLog.downloadTime = 0;

  const std::string gameSave = JoinPath(game, kSaveFolderName);
  if (!DirectoryExists(gameSave)) CreateDirectoryTree(gameSave);
  HandFileToGame(gameSave, std::string(kGroupIdFileName));
  HandFileToGame(gameSave, std::string(kTransToGameFileName));

  std::vector<int> freeSlots;
  CountGameInstances(freeSlots);
  if (freeSlots.empty()) {
    context.ShowErrorNotice("STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
    return;
  }
  context.NotifyMain(LM_HIDE_WINDOW, 0, 0);
  context.StartGame(md5, freeSlots.front());
  if (context.downloadLog.firstInstall) {
    context.downloadLog.firstInstall = false;
    context.WriteDownloadLog();
  }
}

void EnterGameState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  const uint32_t now = StateTickCount();
  if (TicksSince(g_lastRefreshTick, now) >= refreshPeriod) {
    g_lastRefreshTick = now;
    context.NotifyMain(LM_REFRESH_CONTENT, 0, 0);
  }
  if (probeStep != 0) return;
  DownloadManager::GetInstance().SendQueuedPost();
  if (probeStep != 0) return;
  if (TicksSince(g_lastLauncherCheckTick, now) >= launcherCheckPeriod) {
    g_lastLauncherCheckTick = now;
    context.StartLauncherCheck();
    return;
  }
  if (g_lastProbeTick && TicksSince(*g_lastProbeTick, now) < probePeriod) return;
  // Without an installed game there is nothing to pre-download for; the
  // test repeats at the next tick.
  if (context.localGameVersion.Get().empty()) return;
  g_lastProbeTick = now;
  RunProbe();
}

void EnterGameState::RunProbe() {
  Request(1, DownloadManager::GetInstance().gateUrls, BuildPreDownloadPath());
  // Every step has answered by now; a request that could not be made
  // (no base address) must not leave the probe waiting for ever.
  probeStep = 0;
}

void EnterGameState::Request(int32_t step, const std::vector<std::string>& base,
                             const std::string& path) {
  DownloadManager& engine = DownloadManager::GetInstance();
  probeStep = step;
  const ActiveUrlsScope hosts(engine, base);
  engine.DownloadMemory(path, std::string(), ForwardHttpResponse,
                        UserValueOf(StateTypeId::EnterGame));
}

void EnterGameState::OnHttpResponse(int code, const std::string& /*url*/, const uint8_t* body,
                                    int length, const std::string& /*message*/) {
  nbase::AssertOnThread(kWorkerThread);
  const int32_t step = probeStep;
  // Cleared before the handler runs, so one that ends the chain leaves no probe waiting, while one
  // that goes on sets the next step through Request.
  probeStep = 0;
  const bool ok = code >= 0;
  std::string reply;
  if (ok && body != nullptr && length > 0) {
    reply.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
  }
  // Steps 1 and 5 are optional: a failure is passed on as an empty object and the chain continues.
  // The other steps bring what the rest depends on, so their failure ends the probe.
  switch (step) {
    case 1:
      OnPreDownloadQueryReply(ok ? reply : "{}");
      break;
    case 2:
      if (ok) OnGateReply(reply);
      break;
    case 3:
      if (ok) OnCdnVersionMap(reply);
      break;
    case 4:
      if (ok) OnPreDownloadVersionMap(reply);
      break;
    case 5:
      OnPreDownloadPatchList(ok ? reply : "{}");
      break;
    default:
      break;  // no probe is waiting
  }
}

void EnterGameState::OnPreDownloadQueryReply(const std::string& reply) {
  std::string error;
  ParseTwPcAddr(reply, preDlcAddrList, error);  // empty when the reply has none
  Request(2, DownloadManager::GetInstance().gateUrls, BuildGatePath());
}

void EnterGameState::OnGateReply(const std::string& reply) {
  std::string error;
  if (!ParseDlcAddr(reply, dlcAddrList, preDlcAddrList, error, preDlcAddrList.empty())) return;
  DownloadManager& engine = DownloadManager::GetInstance();
  const std::vector<std::string> content = engine.ContentListFor(dlcAddrList);
  // A running pre-download reads the content list at its next step: the
  // probe leaves it the list it had.
  if (LauncherContext::Instance().PreDownloadStateSlot() == nullptr) engine.cdnUrls = content;
  Request(3, content, std::string(kGameMapName));
}

void EnterGameState::OnCdnVersionMap(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  const std::string version = ServedVersion(reply);
  if (version.empty()) return;
  context.remoteGameVersion.Set(version);
  if (context.GameVersionChanged()) context.NotifyMain(LM_REFRESH_MAIN_BUTTON, 0, 0);

  if (context.PreDownloadStateSlot() != nullptr || context.preDownloadPaused) return;
  if (!context.preDownloadFolders.empty() && context.RemoveObsoletePreDownloads() <= 0) {
    SetPreDownloadView(PREDLC_VIEW_NONE);
  }
  if (preDlcAddrList.empty()) {
    SetPreDownloadView(PREDLC_VIEW_NONE);
    return;
  }
  DownloadManager& engine = DownloadManager::GetInstance();
  engine.SetCdnList(preDlcAddrList);
  Request(4, engine.cdnUrls, std::string(kGameMapName));
}

void EnterGameState::OnPreDownloadVersionMap(const std::string& reply) {
  LauncherContext& context = LauncherContext::Instance();
  VersionMap& remote = context.ResetVersionMap(kRemotePreDownloadKey);
  std::string errors;
  if (!ParseVersionMap(reply, remote, errors)) return;
  const std::string version = VersionOfMap(remote);
  if (version.empty()) return;
  context.preDownloadVersion.Set(version);
  if (CompareVersions(version, context.localGameVersion.Get(), context.remoteGameVersion.Get()) !=
      VersionCompare::Newer) {
    SetPreDownloadView(PREDLC_VIEW_NONE);
    return;
  }
  if (context.patchOption > 0) {
    DownloadManager& engine = DownloadManager::GetInstance();
    engine.SetCdnList(preDlcAddrList);
    Request(5, engine.cdnUrls, BuildPatchPath(kPatchListName));
    return;
  }
  EvaluatePreDownload();
}

void EnterGameState::OnPreDownloadPatchList(const std::string& reply) {
  // Emptied first, so a failed reply never leaves an earlier probe's list.
  VersionMap& patches = LauncherContext::Instance().ResetVersionMap(kPreDownloadPatchKey);
  std::string errors;
  // The result is not tested, because patches only refine the size. After a failed request the
  // "{}" brings no patches, and whole files are counted.
  ParseVersionMap(reply, patches, errors);
  EvaluatePreDownload();
}

void EnterGameState::EvaluatePreDownload() {
  LauncherContext& context = LauncherContext::Instance();
  // Below 0 hides the view and 0 shows the pre-download as finished. Above 0 files are still
  // missing, and the rest of this method decides between starting and offering.
  const int complete = context.CheckPreDownloadComplete();
  if (complete < 0) {
    SetPreDownloadView(PREDLC_VIEW_NONE);
    return;
  }
  if (complete == 0) {
    SetPreDownloadView(PREDLC_VIEW_FINISH);
    return;
  }
  if (context.preDownloadWanted) {
    context.StartPreDownload();
    return;
  }
  // The diff below reads the local map from the context, so it has to be loaded first; without it
  // no size can be given.
  if (!context.LoadLocalGameVersionMap()) {
    SetPreDownloadView(PREDLC_VIEW_NONE);
    return;
  }
  VersionMap& toFetch = context.ResetVersionMap(kUpdatePreDownloadKey);
  std::vector<std::string> dropped;
  DiffVersionMaps(context.versionMaps[kLocalGameKey], context.versionMaps[kRemotePreDownloadKey],
                  toFetch, dropped);
  if (toFetch.empty()) {
    SetPreDownloadView(PREDLC_VIEW_FINISH);
    return;
  }
  const VersionMap& patches = context.versionMaps[kPreDownloadPatchKey];
  const bool patchesInUse = context.patchOption > 0 && !patches.empty();
  int64_t total = 0;
  for (const auto& [path, entry] : toFetch) {
    const auto patch = patchesInUse ? patches.find(path) : patches.end();
    // A patch counts in place of its file. Two files of 500 and 30 MB, the first with a patch of
    // 20 MB, add up to 50 MB.
    total += patch != patches.end() ? patch->second.size : entry.size;
  }
  // Stored before the notification, so whoever reacts to the view change finds the new size.
  context.preDownloadSize = total;
  SetPreDownloadView(PREDLC_VIEW_BEFORE);
}

void ConfirmLauncherUpdate(int answer) {
  // Cancelled: the files wait for the hand-over at exit.
  if (answer == 0) return;
  HandOverToNewLauncher();
}

void ConfirmForcedLauncherUpdate(int /*answer*/) { HandOverToNewLauncher(); }
