// The engine's object, start, queue entry, pause, reset, limits and end.
#include "download/download_manager.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/settings/save_file_names.h"
#include "core/startup/thread_ids.h"
#include "download/resume_cfg.h"
#include "download/target_path.h"

namespace {

// Lowercase, as BackgroundMd5 writes its digests; DownloadFile compares it exactly.
constexpr std::string_view kMd5OfNothing = "d41d8cd98f00b204e9800998ecf8427e";

}  // namespace

DownloadEndpoints BuiltInEndpoints() {
  DownloadEndpoints endpoints;
  // The channel's host twice, then the global one; ".invalid" never
  // resolves, so an unconfigured build sends nothing anywhere.
  endpoints.gateUrls = {"https://gate-tw.emberfall.invalid/", "https://gate-tw.emberfall.invalid/",
                        "https://gate.emberfall.invalid/"};
  endpoints.trackBase = "https://track.emberfall.invalid";
  endpoints.trackToken = "5e0f7a1c9b2d4e6f8a0b1c2d";
  endpoints.attributionBase = "https://attribution.emberfall.invalid";
  return endpoints;
}

// The value restarts from 0 after 2147483647 ms, about 24.8 days, so a later reading can be
// smaller than an earlier one.
uint32_t DownloadManager::SystemTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms) % 0x7fffffffu);
}

DownloadManager& DownloadManager::GetInstance() {
  static DownloadManager instance;
  return instance;
}

DownloadManager::DownloadManager() {
  // Several engines can exist in one process, but libcurl's global set-up is run from here only
  // once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadManager::~DownloadManager() {
  // Cleared first, so that callbacks still to come see the engine as ended. The easy handles go
  // before the multi handle, the order libcurl asks for.
  running = false;
  Reset(0);
  for (CURL* handle : handlePool_) curl_easy_cleanup(handle);
  for (CURL* handle : requestHandles_) curl_easy_cleanup(handle);
  if (multiHandle_ != nullptr) curl_multi_cleanup(multiHandle_);
}

void DownloadManager::Init() {
  const SettingOverrides overrides = LauncherContext::Instance().overrides;
  // An override replaces the whole address, path and token included; the built-in base gets its
  // path appended here.
  attributionUrl = overrides.attributionUrl.empty() ? endpoints.attributionBase + "/v1/adjust"
                                                    : overrides.attributionUrl;
  trackUrl = overrides.trackUrl.empty()
                 ? endpoints.trackBase + "/track/json_track?token=" + endpoints.trackToken
                 : overrides.trackUrl;
  gateUrls = overrides.gateUrls.empty() ? endpoints.gateUrls : overrides.gateUrls;

  // Shutdown frees the pool but keeps the multi handle, so a second Init reuses this one and only
  // refills the pool.
  if (multiHandle_ == nullptr) {
    multiHandle_ = curl_multi_init();
    curl_multi_setopt(multiHandle_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    // Five ranges of one big file on one connection share its window and
    // the one server process that encrypts for it; two streams at most per
    // connection spread them while small files still share connections.
    curl_multi_setopt(multiHandle_, CURLMOPT_MAX_CONCURRENT_STREAMS, 2L);
  }
  totalBytes = doneBytes = 0;
  running = true;
  paused = false;
  retriesPerHost = 3;
  mode = 0;
  nowTick = 0;
  responseText.clear();
  if (handlePool_.empty()) FillPool();

  trace_.Reset(JoinPath(SaveFolder(), kDownloadTraceFileName));
}

void DownloadManager::SetCdnList(const std::vector<std::string>& list) {
  cdnUrls = ContentListFor(list);
}

std::vector<std::string> DownloadManager::ContentListFor(
    const std::vector<std::string>& list) const {
  const std::vector<std::string>& overridden = LauncherContext::Instance().overrides.dlcUrls;
  return overridden.empty() ? list : overridden;
}

void DownloadManager::DownloadFile(const std::string& url, const std::string& file,
                                   const std::string& md5, int32_t size, FileDoneCallback done,
                                   SpeedCallback speed, uint32_t userData, int32_t retry,
                                   int32_t hostIndex) {
  if (activeUrls_.empty()) {
    if (done != nullptr)
      done(userData, ToCode(DownloadResult::Error), url, "DownloadFile URL is empty");
    return;
  }
  // Checked before the branches below, because an empty file is created, and its side file
  // removed, without going through PlanFile.
  if (!IsSafeTargetPath(file)) {
    if (done != nullptr) done(userData, ToCode(DownloadResult::Error), url, "bad path:" + file);
    return;
  }
  if (size <= 0) {
    // No request for a file of no bytes. With an md5 it must be that of no
    // bytes, and whatever an earlier version left under the name goes.
    if (!md5.empty() && md5 != kMd5OfNothing) {
      if (done != nullptr)
        done(userData, ToCode(DownloadResult::Md5Mismatch), url, "check md5 error");
      return;
    }
    if (!md5.empty()) RemoveResumeCfg(file);
    if (!TouchEmptyFile(file, !md5.empty())) {
      // Reported like a failed open of a range task.
      if (done != nullptr)
        done(userData, ToCode(DownloadResult::RequestFailed), url, "open:(" + file + ") failed");
      return;
    }
    if (done != nullptr) done(userData, ToCode(DownloadResult::Ok), url, "");
    return;
  }
  PlanFile(url, file, md5, size, done, speed, userData, retry, hostIndex);
}

// Each task's chunk and hash job are dealt with before the task is moved into Finish, since the
// list entry is null afterwards. The last argument of Finish is false, so no done callback runs.
void DownloadManager::Reset(int32_t newMode) {
  for (TaskPtr& task : runningTasks_) {
    RemoveChunk(*task);
    if (task->hash != nullptr) hasher_.Cancel(task->hash);
    Finish(std::move(task), 0, "cancel", false);
  }
  runningTasks_.clear();
  // A task waits here only with a complete file and a hash job, hence no chunk to remove and no
  // null check.
  for (TaskPtr& task : verifyingTasks_) {
    hasher_.Cancel(task->hash);
    Finish(std::move(task), 0, "cancel", false);
  }
  verifyingTasks_.clear();
  // Finish may not call back here, so the lists stay as they are while
  // they are walked.
  std::deque<TaskPtr> waiting;
  waiting.swap(waitingTasks_);
  for (TaskPtr& task : waiting) {
    RemoveChunk(*task);
    if (task->hash != nullptr) hasher_.Cancel(task->hash);
    Finish(std::move(task), 0, "cancel", false);
  }
  resumeMap_.clear();

  paused = false;
  totalBytes = doneBytes = 0;
  speedSamples.clear();
  lastProgressTick = 0;
  lastSampleTick = 0;
  ResetStats();
  mode = newMode;
}

void DownloadManager::TogglePause() {
  if (paused) {
    Resume();
    return;
  }
  paused = true;
  // Only running transfers hold a curl handle to pause; waiting tasks are left in their queue.
  for (const TaskPtr& task : runningTasks_) curl_easy_pause(task->curlHandle, CURLPAUSE_ALL);
  if (notifyMain) notifyMain(LM_DOWNLOAD_PAUSED, 0, 1);
  ReportSpeed("pause");
  ReportSpeedDetail("15", "click_launch_pause_game", true);
}

void DownloadManager::Resume() {
  // Cleared before the transfers continue, because libcurl may deliver held-back data to the write
  // callback from inside curl_easy_pause.
  paused = false;
  for (const TaskPtr& task : runningTasks_) curl_easy_pause(task->curlHandle, CURLPAUSE_CONT);
  ResetStats();
  if (reportSink != nullptr) {
    reportSink->SendLauncherDetail("16", "", "", "");
    reportSink->SendAdjustEvent("click_launch_continue_download_game", "", "", "");
  }
  if (notifyMain) notifyMain(LM_DOWNLOAD_PAUSED, 0, 0);
}

void DownloadManager::ApplySpeedLimit(int32_t forMode) {
  if (forMode < 0 || forMode > 1) return;
  // One bit per mode: mode 0 sets 1, mode 1 sets 2, both together make 3. Repeated calls before
  // the worker's next step merge into one, and the setting itself is read only then. The range
  // check above also keeps the shift valid.
  pendingLimitModes_.fetch_or(1u << forMode);
}

void DownloadManager::ApplyPendingSpeedLimits() {
  // Read before the exchange: an idle tick then writes nothing shared.
  if (pendingLimitModes_.load(std::memory_order_relaxed) == 0) return;
  // Takes all bits at once, so a request for the mode that is not current is dropped, not kept:
  // pending 2 in mode 0 gives 2 & 1 = 0 and returns.
  const uint32_t pending = pendingLimitModes_.exchange(0);
  if (pending == 0 || mode < 0 || mode > 1 || (pending & (1u << mode)) == 0) return;
  const int64_t limit = ReceiveLimit(mode);
  for (const TaskPtr& task : runningTasks_) SetTransferLimits(task->curlHandle, limit);
  // The samples were measured under the previous limit.
  speedSamples.clear();
}

void DownloadManager::SetTransferLimits(CURL* handle, int64_t receiveLimit) const {
  // To libcurl 0 means unlimited, so passing 0 also lifts an earlier limit from a running
  // transfer.
  curl_easy_setopt(handle, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(receiveLimit));
  // A transfer held to its limit must never count as stalled.
  long floor = timeouts.lowSpeedBytes;
  // With the default floor of 256, a limit of 204 gives min(256, 102) = 102, while a limit of 1020
  // leaves 256.
  if (receiveLimit > 0) floor = static_cast<long>(std::min<int64_t>(floor, receiveLimit / 2));
  // A floor of 0 would switch libcurl's stall check off, so it stays at 1 or more.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, std::max(floor, 1L));
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeouts.lowSpeedSeconds);
}

// Bytes per second for one transfer, 0 for no limit. A setting of 100 gives 20400, and five
// transfers together 102000, just under 100 KiB. A limit that is switched on with a speed of 0 or
// less also returns 0. Any mode but 1 uses the ordinary download settings.
int64_t DownloadManager::ReceiveLimit(int32_t forMode) const {
  const SettingsRecord settings = LauncherContext::Instance().settings.Get();
  const bool limited = forMode == 1 ? settings.predlcLimit : settings.downloadLimit;
  const int64_t speed = forMode == 1 ? settings.predlcSpeed : settings.downloadSpeed;
  // 204 rather than 1024: the setting is shared by all five transfers.
  const int64_t limit = limited ? speed * 204 : 0;
  return limit > 0 ? limit : 0;
}

// Reset cancels the tasks and their hash jobs first; Stop then joins the helper, waiting for a
// read in progress, so no thread reads the files afterwards. The pool is freed only once no
// running task is left to use its handles.
void DownloadManager::Shutdown() {
  running = false;
  paused = true;
  Reset(0);
  hasher_.Stop();
  queuedPosts.clear();
  for (CURL* handle : requestHandles_) curl_easy_cleanup(handle);
  // Emptying the registry matters: a BlockingRequest destroyed later looks its handle up here and,
  // not finding it, does not free it a second time.
  requestHandles_.clear();
  for (CURL* handle : handlePool_) curl_easy_cleanup(handle);
  handlePool_.clear();
}

void TogglePauseTransfers() {
  // Posted rather than called, because the task lists and curl handles belong to the worker.
  // Whether this pauses or resumes is decided when the task runs, from the state at that moment.
  nbase::PostTaskToThread(kWorkerThread, [] { DownloadManager::GetInstance().TogglePause(); });
}
