// The launcher's one transfer engine: resumable, chunked, md5-checked file
// downloads over a pool of five libcurl transfers, blocking requests with
// fail-over across base addresses, telemetry transport, speed statistics
// and the trace log.
//
// Threads: everything runs on the worker (thread 1) and every callback is
// called there, except ApplySpeedLimit, TogglePauseTransfers and
// ClearRunning, which any thread may call; running and paused are atomics
// the UI thread may read. The md5 of each file is computed on a helper
// thread the engine owns (BackgroundMd5); its answers are taken up on the
// worker, inside Process.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "download/background_md5.h"
#include "download/chunk_plan.h"
#include "download/download_task.h"
#include "download/download_types.h"
#include "download/speed_report_sink.h"
#include "download/trace_log.h"

// Time limits of the engine's transfers and requests; tests shorten them.
struct DownloadTimeouts {
  long rangeConnectMs = 10000;
  // A range transfer has no total time limit, so a slow but moving one
  // finishes: it fails only when its average over the last seconds stays
  // below lowSpeedBytes per second for lowSpeedSeconds (pauses excepted),
  // or below half the receive limit when that is lower. Five transfers at
  // the floor are 10 kbit/s, which any real link passes; a server that
  // drips a byte now and then does not, and the range goes on elsewhere.
  long lowSpeedBytes = 256;
  long lowSpeedSeconds = 30;
  long probeConnectMs = 10000, probeTotalMs = 60000;
  long getConnectMs = 5000, getTotalMs = 8000;
  long memoryConnectMs = 10000, memoryTotalMs = 60000;
  long postConnectMs = 6000, postTotalMs = 6000;
};

// The built-in addresses; "setting.json" replaces them through the
// context's overrides.
struct DownloadEndpoints {
  std::vector<std::string> gateUrls;
  std::string trackBase;  // followed by "/track/json_track?token=" and token
  std::string trackToken;
  std::string attributionBase;  // followed by "/v1/adjust"
};
DownloadEndpoints BuiltInEndpoints();

class DownloadManager {
 public:
  static DownloadManager& GetInstance();

  // Tests make engines of their own; the launcher uses GetInstance.
  DownloadManager();
  ~DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  // --- file downloads ----------------------------------------------------
  // Once per worker start: endpoints from the overrides, the pool, an empty
  // trace log in the save folder.
  void Init();
  // cdnUrls = ContentListFor(list).
  void SetCdnList(const std::vector<std::string>& list);
  // The overrides' content list when it has one, else list.
  std::vector<std::string> ContentListFor(const std::vector<std::string>& list) const;
  // Queues one file (callers pass 0 for retry and hostIndex); done is
  // called once, later, from Process, or at once for an empty address list
  // or a size of 0 or less. Such a file is made empty without a request:
  // an existing one is kept without an md5, emptied with the md5 of no
  // bytes, and any other md5 answers Md5Mismatch.
  void DownloadFile(const std::string& url, const std::string& file, const std::string& md5,
                    int32_t size, FileDoneCallback done, SpeedCallback speed, uint32_t userData,
                    int32_t retry, int32_t hostIndex);
  // One step: moves data, finishes transfers, starts waiting tasks.
  void Process();
  // Cancels every task without a callback (side files stay) and sets mode.
  void Reset(int32_t mode);
  void Resume();
  // The pause toggle that TogglePauseTransfers posts to the worker.
  void TogglePause();
  // Any thread: the worker applies the limit of this mode to the running
  // transfers at its next step, if the mode is still current.
  void ApplySpeedLimit(int32_t mode);
  // Any thread: transfers and requests abort, no callback runs any more.
  void ClearRunning() { running = false; }
  // The engine's share of the worker's end: cancels everything, drops
  // queued telemetry, frees the pool.
  void Shutdown();
  void TraceLog(const std::string& text) { trace_.Append(text); }
  void SetDoneBytes(int64_t value);
  bool CfgMatchesMd5(const std::string& file, const std::string& md5) const;

  // --- blocking requests (return after their callback) --------------------
  bool ProbeUrl(const std::string& path, const std::string& body, ProbeCallback cb,
                uint32_t userData);
  bool GetToMemory(const std::string& url, const std::string& body, ResponseCallback cb,
                   uint32_t userData);
  bool DownloadMemory(const std::string& path, const std::string& body, ResponseCallback cb,
                      uint32_t userData);
  void PostJson(const std::string& body, const std::string& url);
  void Post(const std::string& body, const std::string& url, bool now);
  void SendQueuedPost();
  std::string GetAttributionUrl() const { return attributionUrl; }

  // --- speed statistics ----------------------------------------------------
  void AddSpeedSample(double bytesPerSecond);
  void ResetStats();
  void ReportSpeed(const std::string& actionType);
  void ReportSpeedDetail(const std::string& actionId, const std::string& eventName,
                         bool onlyWhenMoving);

  // --- fields other parts read or write --------------------------------------
  std::atomic<bool> running{false};
  std::atomic<bool> paused{false};
  int32_t retriesPerHost = 3;
  int32_t mode = 0;  // 0 update chain, 1 pre-download
  std::vector<std::string> gateUrls;
  std::vector<std::string> cdnUrls;
  // The base addresses every relative request and every newly queued file
  // uses; set only through an ActiveUrlsScope.
  const std::vector<std::string>& ActiveUrls() const { return activeUrls_; }
  int64_t totalBytes = 0;
  int64_t doneBytes = 0;
  int64_t currentSpeed = 0;
  int64_t lowestSpeed = kNoLowestSpeed;
  int64_t highestSpeed = 0;
  int64_t statBytes = 0;
  std::string lowestSpeedFile;
  std::string currentFile;
  std::deque<double> speedSamples;
  uint32_t lastSampleTick = 0;
  uint32_t startTick = 0;
  uint32_t lastProgressTick = 0;
  uint32_t nowTick = 0;
  std::string trackUrl;
  std::string attributionUrl;
  std::string responseText;
  std::map<std::string, std::deque<std::string>> queuedPosts;

  static constexpr int64_t kNoLowestSpeed = 100000000000;
  static constexpr size_t kMaxTransfers = 5;

  // --- what the engine is wired to -------------------------------------------
  // Messages for the main window; the launcher posts them to the UI thread.
  std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)> notifyMain;
  SpeedReportSink* reportSink = nullptr;  // telemetry; null drops the reports
  uint32_t (*tickCount)() = SystemTickCount;
  DownloadTimeouts timeouts;
  DownloadEndpoints endpoints = BuiltInEndpoints();
  // Collect each finished transfer and refill its slot at once; false waits
  // until all running transfers have ended (kept for measurements).
  bool refillAtOnce = true;
  // The largest reply body a blocking request keeps.
  size_t replyCap = size_t{64} << 20;

  // Milliseconds of a steady clock, modulo 0x7fffffff.
  static uint32_t SystemTickCount();

  // For tests: tasks waiting, running and waiting for their file's md5 now.
  size_t WaitingCount() const { return waitingTasks_.size(); }
  size_t RunningCount() const { return runningTasks_.size(); }
  size_t VerifyingCount() const { return verifyingTasks_.size(); }
  const std::map<std::string, std::vector<ChunkInfo>>& ResumeMap() const { return resumeMap_; }

 private:
  friend struct RangeCallbacks;
  using TaskPtr = std::unique_ptr<DownloadTask>;

  // Queuing and planning.
  TaskPtr MakeTask(const std::string& url, const std::string& file, const std::string& md5,
                   int32_t size, FileDoneCallback done, SpeedCallback speed, uint32_t userData,
                   int32_t retry, int32_t hostIndex, const ChunkInfo& chunk,
                   const std::shared_ptr<const std::vector<std::string>>& hosts,
                   const BackgroundMd5::JobPtr& hash);
  // Registers the task's chunk and queues it.
  void QueueTask(TaskPtr task);
  void PlanFile(const std::string& url, const std::string& file, const std::string& md5,
                int32_t size, FileDoneCallback done, SpeedCallback speed, uint32_t userData,
                int32_t retry, int32_t hostIndex);
  void RegisterChunk(const DownloadTask& task);
  int RemoveChunk(const DownloadTask& task);

  // Transfers.
  void StartWaitingTasks();
  bool StartTask(DownloadTask& task, std::string& error);
  void CollectFinished();
  void CompleteTransfer(CURL* handle, CURLcode result);
  void RetryOrFinish(TaskPtr task, int code, const std::string& message);
  void ReleaseTransfer(DownloadTask& task);
  void Finish(TaskPtr task, int code, const std::string& message, bool callBack);
  void FillPool();
  int64_t ReceiveLimit(int32_t forMode) const;
  // Sets the receive limit and the stall floor that goes with it.
  void SetTransferLimits(CURL* handle, int64_t receiveLimit) const;
  void ApplyPendingSpeedLimits();

  // Data arriving, checkpoints, verification.
  size_t OnRangeData(DownloadTask& task, const char* data, size_t size);
  void OnRangeHeader(DownloadTask& task, const char* line, size_t size);
  void JudgeReply(DownloadTask& task);
  void Checkpoint(const DownloadTask& task);
  int64_t WrittenFront(const std::string& file, const BackgroundMd5::JobPtr& hash,
                       int64_t fileSize) const;
  int VerifyTask(const DownloadTask& task);
  void CollectVerified();
  // Fetches the file again from scratch, or finishes with code and message
  // when no base address is left.
  void RetryWholeFile(TaskPtr task, int code, const std::string& message);
  void NameHeldFile(DownloadTask& task);
  void AddDoneBytes(int64_t delta);
  void SendProgress(bool reachedTotal);

  CURLM* multiHandle_ = nullptr;
  std::deque<TaskPtr> waitingTasks_;
  std::vector<TaskPtr> runningTasks_;
  // Tasks whose file is complete, until the helper has its md5.
  std::vector<TaskPtr> verifyingTasks_;
  std::vector<CURL*> handlePool_;
  std::vector<CURL*> requestHandles_;  // blocking requests in progress
  std::map<std::string, std::vector<ChunkInfo>> resumeMap_;
  std::atomic<uint32_t> pendingLimitModes_{0};
  TraceLogFile trace_;
  BackgroundMd5 hasher_;
  std::vector<std::string> activeUrls_;

  friend class BlockingRequest;
  friend class ActiveUrlsScope;
};

// Any thread: posts the pause toggle of the launcher's engine to the worker.
void TogglePauseTransfers();
