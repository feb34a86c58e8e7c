// Planning a file into chunk tasks, the open-chunk bookkeeping, the side
// file checkpoints and the whole-file md5 check with its retry.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "core/context/launcher_context.h"
#include "core/files/md5.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "download/resume_cfg.h"
#include "download/retry_rule.h"

DownloadManager::TaskPtr DownloadManager::MakeTask(
    const std::string& url, const std::string& file, const std::string& md5, int32_t size,
    FileDoneCallback done, SpeedCallback speed, uint32_t userData, int32_t retry, int32_t hostIndex,
    const ChunkInfo& chunk, const std::shared_ptr<const std::vector<std::string>>& hosts,
    const BackgroundMd5::JobPtr& hash) {
  auto task = std::make_unique<DownloadTask>();
  task->url = url;
  task->file = file;
  task->md5 = md5;
  task->retry = retry;
  task->hostIndex = hostIndex;
  task->userData = userData;
  task->chunkIndex = chunk.index;
  task->begin = chunk.begin;
  task->end = chunk.end;
  task->fileSize = size;
  task->doneCallback = done;
  task->speedCallback = speed;
  task->hosts = hosts;
  task->owner = this;
  task->hash = hash;
  return task;
}

void DownloadManager::QueueTask(TaskPtr task) {
  RegisterChunk(*task);
  waitingTasks_.push_back(std::move(task));
}

void DownloadManager::PlanFile(const std::string& url, const std::string& file,
                               const std::string& md5, int32_t size, FileDoneCallback done,
                               SpeedCallback speed, uint32_t userData, int32_t retry,
                               int32_t hostIndex) {
  resumeMap_.erase(file);
  const auto hosts = std::make_shared<const std::vector<std::string>>(activeUrls_);
  BackgroundMd5::JobPtr hash;
  auto make = [&](const ChunkInfo& chunk) {
    return MakeTask(url, file, md5, size, done, speed, userData, retry, hostIndex, chunk, hosts,
                    hash);
  };
  auto queue = [&](const ChunkInfo& chunk) { QueueTask(make(chunk)); };

  if (md5.empty()) {
    queue({0, 0, size - 1});
    return;
  }
  std::vector<ChunkInfo> saved;
  const ResumeCfgLoad resume = LoadResumeCfg(file, md5, saved);
  if (resume == ResumeCfgLoad::Open) {
    hash = hasher_.Start(file);
    for (const ChunkInfo& chunk : saved) queue(chunk);
    SetDoneBytes(doneBytes + size - MissingBytes(saved));
    // What an earlier run wrote is hashed while the rest arrives.
    hasher_.Advance(hash, WrittenFront(file, hash, size), true);
    return;
  }
  if (resume == ResumeCfgLoad::Finished) {
    // An earlier run ended between the last byte and the md5 check: only
    // the check is left, and a mismatch fetches the file again as usual.
    hash = hasher_.Start(file);
    SetDoneBytes(doneBytes + size);
    hasher_.Finish(hash, size);
    verifyingTasks_.push_back(make({0, size, size - 1}));
    return;
  }
  // A file that is there already and matches is not fetched; one that is
  // not there at all may arrive unnamed.
  bool absent = false;
  if (const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    std::string actual;
    int64_t actualSize = 0;
    const bool matches = FileMd5Hex(fd, actual, actualSize) && actual == md5;
    close(fd);
    if (matches) {
      SetDoneBytes(doneBytes + actualSize);
      if (done != nullptr) done(userData, ToCode(DownloadResult::Ok), url, "");
      return;
    }
  } else {
    absent = errno == ENOENT;
  }
  hash = hasher_.Start(file);
  const std::vector<ChunkInfo> chunks = PlanChunks(size);
  for (const ChunkInfo& chunk : chunks) queue(chunk);
  if (absent && chunks.size() == 1) {
    waitingTasks_.back()->held = true;
    return;
  }
  SaveResumeCfg(file, md5, resumeMap_[file]);
}

void DownloadManager::RegisterChunk(const DownloadTask& task) {
  resumeMap_[task.file].push_back({task.chunkIndex, task.begin, task.end});
}

// Returns how many chunks of the file are still open. An unknown file gives 0, which VerifyTask
// treats like the last chunk being done.
int DownloadManager::RemoveChunk(const DownloadTask& task) {
  const auto entry = resumeMap_.find(task.file);
  if (entry == resumeMap_.end()) return 0;
  std::vector<ChunkInfo>& chunks = entry->second;
  const auto chunk = std::find_if(chunks.begin(), chunks.end(), [&task](const ChunkInfo& c) {
    return c.index == task.chunkIndex;
  });
  if (chunk != chunks.end()) chunks.erase(chunk);
  return static_cast<int>(chunks.size());
}

// Records the next byte to fetch. OnRangeData advances begin only after a successful write, so the
// side file never claims bytes that were not written.
void DownloadManager::Checkpoint(const DownloadTask& task) {
  const auto entry = resumeMap_.find(task.file);
  if (entry == resumeMap_.end()) return;
  for (ChunkInfo& chunk : entry->second) {
    if (chunk.index != task.chunkIndex) continue;
    chunk.begin = task.begin;
    chunk.end = task.end;
    SaveResumeCfg(task.file, task.md5, entry->second);
    return;
  }
}

// Returns how many bytes from the start of the file are there without a gap. With chunk 0
// complete, chunk 1 (1000 to 1999) at 1400 and chunk 2 (2000 to 2999) at 2100, the answer is 1400,
// as the bytes of chunk 2 lie behind a gap.
int64_t DownloadManager::WrittenFront(const std::string& file, const BackgroundMd5::JobPtr& hash,
                                      int64_t fileSize) const {
  // Every chunk below the lowest open one is complete, and that one holds
  // its bytes up to its begin: the running task's, else the one last
  // recorded, which never runs ahead of the disk.
  const auto entry = resumeMap_.find(file);
  if (entry == resumeMap_.end()) return fileSize;
  int64_t front = fileSize;
  int32_t lowest = INT32_MAX;
  for (const ChunkInfo& chunk : entry->second) {
    int64_t begin = chunk.begin;
    for (const TaskPtr& task : runningTasks_) {
      // Comparing the hash job as well as the index leaves out a running task that belongs to
      // another plan.
      if (task->hash == hash && task->chunkIndex == chunk.index) begin = task->begin;
    }
    if (begin > chunk.end || chunk.index >= lowest) continue;
    lowest = chunk.index;
    front = begin;
  }
  return front;
}

// Returns -1 for an incomplete range, 0 while other chunks of the file are open, and 2 once the
// hasher has been asked for the final digest. On 0 the caller ends the task silently; otherwise it
// parks it in verifyingTasks_.
int DownloadManager::VerifyTask(const DownloadTask& task) {
  if (!task.Complete()) {
    TraceLog(task.url + ":" + std::to_string(task.begin) + "<=" + std::to_string(task.end) + "\n");
    return -1;
  }
  if (RemoveChunk(task) > 0) return 0;
  // The helper hashes what it has not yet seen; CollectVerified answers.
  hasher_.Finish(task.hash, task.fileSize);
  return 2;
}

void DownloadManager::CollectVerified() {
  for (const BackgroundMd5::JobPtr& job : hasher_.TakeFinished()) {
    const auto found = std::find_if(verifyingTasks_.begin(), verifyingTasks_.end(),
                                    [&job](const TaskPtr& task) { return task->hash == job; });
    // A digest whose task is no longer parked has nobody to report to and is dropped.
    if (found == verifyingTasks_.end()) continue;
    // Taken out of the list before anything else happens, because finishing or retrying runs
    // callbacks and planning code.
    TaskPtr task = std::move(*found);
    verifyingTasks_.erase(found);
    const std::string& actual = BackgroundMd5::Digest(*job);
    // An empty digest counts as a mismatch, so a file that could not be hashed is never reported
    // as good.
    if (!actual.empty() && actual == task->md5) {
      if (task->held) {
        if (const uint32_t code = task->fileHandle.Publish(task->file); code != 0) {
          // Counted like a failed open; its bytes go with the task, so the
          // file is fetched again.
          const std::string error =
              "open:(" + task->file + ") failed,errno:" + std::to_string(code);
          RetryWholeFile(std::move(task), ToCode(DownloadResult::RequestFailed), error);
          continue;
        }
        task->held = false;
      }
      Finish(std::move(task), ToCode(DownloadResult::Ok), "", running);
      continue;
    }
    TraceLog(task->url + ":" + task->md5 + "!=" + actual + "\n");
    RetryWholeFile(std::move(task), ToCode(DownloadResult::Md5Mismatch), "check md5 error");
  }
}

void DownloadManager::RetryWholeFile(TaskPtr task, int code, const std::string& message) {
  RetryPosition position{task->retry, task->hostIndex};
  if (!AdvanceRetry(position, retriesPerHost, task->hosts->size())) {
    Finish(std::move(task), code, message, running);
    return;
  }
  std::remove(task->file.c_str());
  RemoveResumeCfg(task->file);
  // The new plan uses the task's own address list, not whatever list the
  // states have put in place since.
  {
    const ActiveUrlsScope hosts(*this, *task->hosts);
    DownloadFile(task->url, task->file, task->md5, task->fileSize, task->doneCallback,
                 task->speedCallback, task->userData, position.retry, position.hostIndex);
  }
  doneBytes = std::max<int64_t>(0, doneBytes - task->fileSize);
  SendProgress(false);
  Finish(std::move(task), ToCode(DownloadResult::Ok), "replace", false);
}

void DownloadManager::SetDoneBytes(int64_t value) {
  const bool below = doneBytes < totalBytes;
  doneBytes = std::max<int64_t>(0, value);
  // Speed reports subtract this value as their baseline, so bytes found on disk do not count as
  // transferred. AddDoneBytes leaves it alone for that reason to hold.
  LauncherContext::Instance().downloadLog.downloadSize = static_cast<uint64_t>(doneBytes);
  // True only when this change crosses the total, as from 900 to 1000 of 1000, which sends the
  // progress message without waiting for the second to pass.
  SendProgress(below && doneBytes >= totalBytes);
}

bool DownloadManager::CfgMatchesMd5(const std::string& file, const std::string& md5) const {
  return ResumeCfgMatchesMd5(file, md5);
}
