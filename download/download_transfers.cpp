// The range transfers: the pool, starting tasks, the processing step, the
// libcurl callbacks and what happens when a transfer ends.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "download/download_manager.h"
#include "download/join_url.h"
#include "download/resume_cfg.h"
#include "download/retry_rule.h"

namespace {

// A Process call hands the worker back after this long even while data
// keeps arriving, so posted tasks and the state machines get their turn.
constexpr uint32_t kStepBudgetMs = 50;
constexpr int kMaxIdlePasses = 5;
// An error page is read to its end (so the status is what the transfer
// reports) unless it is longer than this.
constexpr int64_t kMaxDiscardedBytes = 64 * 1024;

std::string Range(int32_t begin, int32_t end) {
  return std::to_string(begin) + "-" + std::to_string(end);
}

}  // namespace

// libcurl's entry points; the data pointer is the task.
struct RangeCallbacks {
  static size_t Write(char* data, size_t size, size_t count, void* pointer) {
    auto* task = static_cast<DownloadTask*>(pointer);
    if (task == nullptr || !task->owner->running) return 0;
    return task->owner->OnRangeData(*task, data, size * count);
  }

  static size_t Header(char* line, size_t size, size_t count, void* pointer) {
    auto* task = static_cast<DownloadTask*>(pointer);
    const size_t n = size * count;
    if (task == nullptr || !task->redirectGuard.OnHeader(line, n)) return 0;
    task->owner->OnRangeHeader(*task, line, n);
    return n;
  }

  static int Progress(void* pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* task = static_cast<DownloadTask*>(pointer);
    if (task == nullptr) return 0;
    DownloadManager& owner = *task->owner;
    // A stalled transfer never writes, so shutdown must also end it here.
    if (!owner.running) return 1;
    if (task->inRunningList && task->speedCallback != nullptr) {
      curl_off_t speed = 0;
      curl_easy_getinfo(task->curlHandle, CURLINFO_SPEED_DOWNLOAD_T, &speed);
      owner.currentFile = task->file;
      task->speedCallback(task->userData, static_cast<double>(speed));
    }
    return 0;
  }
};

void DownloadManager::FillPool() {
  for (size_t i = 0; i < kMaxTransfers; ++i) {
    CURL* handle = curl_easy_init();
    if (handle == nullptr) continue;
    // HTTP/2 where TLS offers it; plain http stays on HTTP/1.1 rather than
    // trying an upgrade few servers take.
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2TLS);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, RangeCallbacks::Write);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, RangeCallbacks::Header);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, RangeCallbacks::Progress);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.rangeConnectMs);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 500000L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    handlePool_.push_back(handle);
  }
}

void DownloadManager::Process() {
  ApplyPendingSpeedLimits();
  if (!running || (waitingTasks_.empty() && runningTasks_.empty() && verifyingTasks_.empty())) {
    return;
  }
  nowTick = tickCount();
  CollectVerified();
  if (refillAtOnce) StartWaitingTasks();

  int stillRunning = 0;
  curl_multi_perform(multiHandle_, &stillRunning);
  int idlePasses = 0;

  if (refillAtOnce) {
    const uint32_t started = tickCount();
    while (running) {
      CollectFinished();
      CollectVerified();
      StartWaitingTasks();
      if (runningTasks_.empty() || tickCount() - started >= kStepBudgetMs) return;
      int events = 0;
      if (curl_multi_wait(multiHandle_, nullptr, 0, 1, &events) != CURLM_OK) return;
      // Only waits in a row count: a slot refilled with a new request
      // waits for its answer, which must not end the step while others
      // still bring data.
      idlePasses = events == 0 ? idlePasses + 1 : 0;
      if (idlePasses > kMaxIdlePasses) return;
      curl_multi_perform(multiHandle_, &stillRunning);
    }
    return;
  }

  // All transfers end before any is collected or a new one starts.
  while (stillRunning != 0 && running) {
    int events = 0;
    if (curl_multi_wait(multiHandle_, nullptr, 0, 1, &events) != CURLM_OK) return;
    if (events == 0) {
      if (++idlePasses > kMaxIdlePasses) return;
    } else {
      curl_multi_perform(multiHandle_, &stillRunning);
    }
  }
  if (running) CollectFinished();
  StartWaitingTasks();
}

void DownloadManager::StartWaitingTasks() {
  while (running && !paused && !waitingTasks_.empty() && runningTasks_.size() < kMaxTransfers) {
    TaskPtr task = std::move(waitingTasks_.front());
    waitingTasks_.pop_front();
    std::string error;
    if (StartTask(*task, error)) {
      task->inRunningList = true;
      runningTasks_.push_back(std::move(task));
      continue;
    }
    RetryPosition position{task->retry, task->hostIndex};
    const bool hostLeft = AdvanceRetry(position, retriesPerHost, task->hosts->size());
    task->retry = position.retry;
    task->hostIndex = position.hostIndex;
    if (hostLeft) {
      waitingTasks_.push_back(std::move(task));
    } else {
      Finish(std::move(task), ToCode(DownloadResult::RequestFailed), error, running);
    }
  }
}

bool DownloadManager::StartTask(DownloadTask& task, std::string& error) {
  try {
    const curl_off_t limit = ReceiveLimit(mode);
    ReleaseTransfer(task);
    if (task.hostIndex < 0 || static_cast<size_t>(task.hostIndex) >= task.hosts->size()) {
      error = "DownloadFile URL is empty";
      return false;
    }
    if (task.held && !task.fileHandle.is_open()) {
      if (task.fileHandle.OpenUnnamed(task.file) == 0) {
        hasher_.Attach(task.hash, task.fileHandle.fd());
      } else {
        // No unnamed files here: the file arrives under its name, so it
        // needs its side file first.
        task.held = false;
        SaveResumeCfg(task.file, task.md5, resumeMap_[task.file]);
      }
    }
    if (!task.held) {
      if (const uint32_t code = task.fileHandle.Open(task.file); code != 0) {
        error = "open:(" + task.file + ") failed,errno:" + std::to_string(code);
        return false;
      }
    }
    if (handlePool_.empty()) FillPool();
    if (handlePool_.empty()) {
      error = "no transfer handle";
      ReleaseTransfer(task);
      return false;
    }
    CURL* handle = handlePool_.front();
    handlePool_.erase(handlePool_.begin());
    task.curlHandle = handle;

    std::string address = JoinUrl((*task.hosts)[static_cast<size_t>(task.hostIndex)], task.url);
    if (LauncherContext::Instance().useWebExtraParam) address += "?t=" + std::to_string(nowTick);
    if (!SetSecureUrl(handle, address)) {
      error = "unsupported address:" + address;
      ReleaseTransfer(task);
      return false;
    }
    // Over TLS, waiting lets the transfers share one HTTP/2 connection; over
    // plain HTTP/1.1 it would queue them behind one running transfer.
    curl_easy_setopt(handle, CURLOPT_PIPEWAIT, address.rfind("https:", 0) == 0 ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &task);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &task);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &task);
    curl_easy_setopt(handle, CURLOPT_PRIVATE, &task);
    curl_easy_setopt(handle, CURLOPT_RANGE, Range(task.begin, task.end).c_str());
    SetTransferLimits(handle, limit);
    task.errorBuffer[0] = '\0';
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, task.errorBuffer);
    task.redirectGuard.Reset(handle);
    task.contentRangeStart = -1;
    task.reply = DownloadTask::Reply::Unjudged;
    task.discardedBytes = 0;
    // The checkpoint period counts from here, not from the queuing: a task
    // that waited behind others would otherwise rewrite its side file (and
    // give a new file its name and side file) at its very first write. The
    // step's own clock, which the writes compare with, never runs behind.
    task.lastFlushTick = nowTick;
    if (curl_multi_add_handle(multiHandle_, handle) != CURLM_OK) {
      error = "add transfer failed";
      ReleaseTransfer(task);
      return false;
    }
    return true;
  } catch (const std::exception& exception) {
    ReleaseTransfer(task);
    error = exception.what();
    TraceLog("start task failed:" + task.url + ":" + error + "\n");
    return false;
  }
}

void DownloadManager::CollectFinished() {
  int left = 0;
  while (running) {
    CURLMsg* message = curl_multi_info_read(multiHandle_, &left);
    if (message == nullptr) break;
    if (message->msg == CURLMSG_DONE) CompleteTransfer(message->easy_handle, message->data.result);
  }
}

void DownloadManager::CompleteTransfer(CURL* handle, CURLcode result) {
  const auto found =
      std::find_if(runningTasks_.begin(), runningTasks_.end(),
                   [handle](const TaskPtr& task) { return task->curlHandle == handle; });
  if (found == runningTasks_.end()) {
    TraceLog("handle task but not found:" +
             std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle))) + "\n");
    curl_multi_remove_handle(multiHandle_, handle);
    return;
  }
  TaskPtr task = std::move(*found);
  runningTasks_.erase(found);
  task->inRunningList = false;
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  const std::string errorText = task->errorBuffer;
  ReleaseTransfer(*task);

  const bool failed = result != CURLE_OK || (status != 200 && status != 206);
  if (!task->Complete()) {
    if (failed) {
      std::string message = std::to_string(static_cast<int>(result)) + "," + std::to_string(status);
      if (!errorText.empty()) message += "," + errorText;
      RetryOrFinish(std::move(task), ToCode(DownloadResult::TransferFailed), message);
    } else {
      // A reply that ended early, such as a short 206: retried from begin,
      // also for files without an md5, so no hole counts as downloaded.
      TraceLog(task->url + ":" + std::to_string(task->begin) + "<=" + std::to_string(task->end) +
               "\n");
      RetryOrFinish(std::move(task), ToCode(DownloadResult::Error),
                    "incomplete:" + Range(task->begin, task->end));
    }
    return;
  }
  if (task->md5.empty()) {
    RemoveChunk(*task);
    Finish(std::move(task), ToCode(DownloadResult::Ok), "", running);
    return;
  }
  if (VerifyTask(*task) == 0) {
    Finish(std::move(task), ToCode(DownloadResult::Ok), "waiting", false);
  } else {
    verifyingTasks_.push_back(std::move(task));
  }
}

void DownloadManager::RetryOrFinish(TaskPtr task, int code, const std::string& message) {
  RetryPosition position{task->retry, task->hostIndex};
  const bool hostLeft = AdvanceRetry(position, retriesPerHost, task->hosts->size());
  task->retry = position.retry;
  task->hostIndex = position.hostIndex;
  if (hostLeft) {
    waitingTasks_.push_back(std::move(task));
    return;
  }
  if (code == ToCode(DownloadResult::TransferFailed)) TraceLog(task->url + ":" + message + "\n");
  Finish(std::move(task), code, message, running);
}

void DownloadManager::ReleaseTransfer(DownloadTask& task) {
  // An unnamed file is the task's data; it goes only with the task.
  if (!task.held) task.fileHandle.Close();
  if (task.curlHandle == nullptr) return;
  CURL* handle = task.curlHandle;
  curl_multi_remove_handle(multiHandle_, handle);
  // The task is about to go; nothing in the handle may point at it.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
  curl_easy_setopt(handle, CURLOPT_PRIVATE, nullptr);
  handlePool_.push_back(handle);
  task.curlHandle = nullptr;
}

void DownloadManager::Finish(TaskPtr task, int code, const std::string& message, bool callBack) {
  ReleaseTransfer(*task);
  task->fileHandle.Close();
  // A failed file gets no md5; its other chunks, if any, finish silently.
  if (code < 0 && task->hash != nullptr) hasher_.Cancel(task->hash);
  if (code == 0 && message.empty()) RemoveResumeCfg(task->file);
  if (callBack && task->doneCallback != nullptr) {
    task->doneCallback(task->userData, code, task->url, message);
  }
}

void DownloadManager::OnRangeHeader(DownloadTask& task, const char* line, size_t size) {
  const std::string_view text(line, size);
  if (text.size() >= 5 && (text.substr(0, 5) == "HTTP/" || text.substr(0, 5) == "http/")) {
    // A new reply, after a redirect or an interim one: judged afresh.
    task.contentRangeStart = -1;
    task.reply = DownloadTask::Reply::Unjudged;
    task.discardedBytes = 0;
    return;
  }
  constexpr std::string_view kName = "content-range:";
  if (text.size() <= kName.size()) return;
  for (size_t i = 0; i < kName.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return;
  }
  std::string value(text.substr(kName.size()));
  const size_t digits = value.find_first_of("0123456789");
  if (value.find("bytes") == std::string::npos || digits == std::string::npos) return;
  task.contentRangeStart = std::strtoll(value.c_str() + digits, nullptr, 10);
}

void DownloadManager::JudgeReply(DownloadTask& task) {
  long status = 0;
  curl_easy_getinfo(task.curlHandle, CURLINFO_RESPONSE_CODE, &status);
  using Reply = DownloadTask::Reply;
  if (status == 206) {
    task.reply = task.contentRangeStart == task.begin ? Reply::Accepted : Reply::Refused;
  } else if (status == 200) {
    // A whole-file reply holds this range's bytes only when it starts at 0.
    task.reply = task.begin == 0 ? Reply::Accepted : Reply::Refused;
  } else {
    task.reply = Reply::Discarded;
  }
  if (task.reply == Reply::Refused) {
    TraceLog("range refused:" + task.url + ":" + std::to_string(status) +
             ":begin:" + std::to_string(task.begin) + "\n");
  }
}

size_t DownloadManager::OnRangeData(DownloadTask& task, const char* data, size_t size) {
  if (!task.inRunningList) {
    TraceLog("non work task:" + std::to_string(task.fileHandle.fd()) +
             ":begin:" + std::to_string(task.begin) + ":end:" + std::to_string(task.end) + "\n");
    return 0;
  }
  if (task.reply == DownloadTask::Reply::Unjudged) JudgeReply(task);
  if (task.reply == DownloadTask::Reply::Refused) return 0;
  if (task.reply == DownloadTask::Reply::Discarded) {
    task.discardedBytes += static_cast<int64_t>(size);
    return task.discardedBytes > kMaxDiscardedBytes ? 0 : size;
  }

  // Bytes beyond the range are dropped; the shorter count ends the
  // transfer, which then counts as complete.
  const int64_t room = int64_t{task.end} - task.begin + 1;
  const size_t n = room <= 0 ? 0 : std::min(size, static_cast<size_t>(room));
  if (n == 0) return 0;
  if (const uint32_t code = task.fileHandle.WriteAt(task.begin, data, n); code != 0) {
    // The range stays short from begin and is fetched again from there.
    TraceLog("recv write failed:" + task.url + ":" + std::to_string(n) +
             ":begin:" + std::to_string(task.begin) + ":end:" + std::to_string(task.end) +
             ":errno:" + std::to_string(code) + "\n");
    return 0;
  }
  const int32_t at = task.begin;
  task.begin += static_cast<int32_t>(n);
  // Bytes at the front of what the helper may hash move the front along.
  if (task.hash != nullptr && at == BackgroundMd5::Front(task.hash)) {
    hasher_.Advance(task.hash, task.begin, false);
  }
  AddDoneBytes(static_cast<int64_t>(n));
  if (task.Complete()) {
    if (task.hash != nullptr) {
      hasher_.Advance(task.hash, WrittenFront(task.file, task.hash, task.fileSize), true);
    }
    // A file that has a side file records the chunk as finished, so a run
    // that ends before the md5 check only checks it next time. A held
    // file has none (it is named only once verified), and a file without
    // md5 is never resumed.
    if (!task.held && !task.md5.empty()) Checkpoint(task);
  } else if (nowTick - task.lastFlushTick >= 1000) {
    task.lastFlushTick = nowTick;
    if (task.held) NameHeldFile(task);
    if (!task.held) Checkpoint(task);
  }
  return n;
}

void DownloadManager::AddDoneBytes(int64_t delta) {
  const bool below = doneBytes < totalBytes;
  doneBytes = std::max<int64_t>(0, doneBytes + delta);
  SendProgress(below && doneBytes >= totalBytes);
}

void DownloadManager::SendProgress(bool reachedTotal) {
  if (paused) return;
  // Once a second, and once more when the batch is complete; a batch
  // without a total would otherwise send one message per write.
  if (!reachedTotal && nowTick - lastProgressTick < 1000) return;
  lastProgressTick = nowTick;
  if (notifyMain) {
    notifyMain(LM_DOWNLOAD_PROGRESS, static_cast<uintptr_t>(totalBytes),
               static_cast<intptr_t>(doneBytes));
  }
}

void DownloadManager::NameHeldFile(DownloadTask& task) {
  // The side file comes first and claims nothing yet, so the named file is
  // never without one while it is incomplete.
  SaveResumeCfg(task.file, task.md5, resumeMap_[task.file]);
  if (task.fileHandle.Publish(task.file) == 0) task.held = false;
}
