#include "download/background_md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "core/files/md5.h"
#include "platform/fd_io.h"

struct BackgroundMd5::Job {
  explicit Job(std::string file) : path(std::move(file)) {}
  ~Job() {
    if (fd >= 0) close(fd);
  }

  const std::string path;
  // The worker's own: the front it knows, and the one it last handed over.
  int64_t known = 0;
  int64_t reported = 0;
  // Under lock_.
  int64_t front = 0;
  int64_t size = -1;  // known once the worker calls Finish
  int64_t hashed = 0;
  bool cancelled = false;
  bool done = false;
  bool inComplete = false, inArriving = false;
  // Set by Attach before the job is first queued, else the helper's; the
  // helper's alone until the job is answered.
  int fd = -1;
  bool failed = false;
  Md5Context context;
  std::string digest;
};

namespace {

// Large reads keep the helper's system calls few; the bytes are still in
// the page cache, written moments before.
constexpr int64_t kReadSize = 1 << 20;

}  // namespace

BackgroundMd5::JobPtr BackgroundMd5::Start(const std::string& path) {
  EnsureHelper();
  return std::make_shared<Job>(path);
}

void BackgroundMd5::EnsureHelper() {
  if (!helper_.joinable()) helper_ = std::thread([this] { Run(); });
}

void BackgroundMd5::Queue(const JobPtr& job) {
  if (job->cancelled || job->done) return;
  if (job->size >= 0 && !job->inComplete) {
    job->inComplete = true;
    complete_.push_back(job);
  } else if (job->size < 0 && !job->inArriving && job->hashed < job->front) {
    job->inArriving = true;
    arriving_.push_back(job);
  } else {
    return;
  }
  wake_.notify_one();
}

void BackgroundMd5::Attach(const JobPtr& job, int fd) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::lock_guard hold(lock_);
  if (job->fd >= 0) close(job->fd);
  job->fd = copy;
}

void BackgroundMd5::Advance(const JobPtr& job, int64_t front, bool now) {
  job->known = std::max(job->known, front);
  // Handing over every small write would wake the helper for each one.
  if (job->known - job->reported < (now ? 1 : kReadSize)) return;
  job->reported = job->known;
  front = job->known;
  EnsureHelper();
  std::lock_guard hold(lock_);
  job->front = front;
  Queue(job);
}

void BackgroundMd5::Finish(const JobPtr& job, int64_t size) {
  EnsureHelper();
  std::lock_guard hold(lock_);
  job->size = size;
  Queue(job);
}

void BackgroundMd5::Cancel(const JobPtr& job) {
  std::lock_guard hold(lock_);
  job->cancelled = true;
  std::erase(finished_, job);
}

std::vector<BackgroundMd5::JobPtr> BackgroundMd5::TakeFinished() {
  std::vector<JobPtr> taken;
  std::lock_guard hold(lock_);
  taken.swap(finished_);
  return taken;
}

void BackgroundMd5::Stop() {
  {
    std::lock_guard hold(lock_);
    stop_ = true;
  }
  wake_.notify_one();
  if (helper_.joinable()) helper_.join();
  std::lock_guard hold(lock_);
  stop_ = false;
  for (const JobPtr& job : complete_) job->cancelled = true;
  for (const JobPtr& job : arriving_) job->cancelled = true;
  complete_.clear();
  arriving_.clear();
  finished_.clear();
}

int64_t BackgroundMd5::Front(const JobPtr& job) { return job->known; }

const std::string& BackgroundMd5::Digest(const Job& job) { return job.digest; }

void BackgroundMd5::Run() {
  const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  std::unique_lock hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || !complete_.empty() || !arriving_.empty(); });
    if (stop_) return;
    std::deque<JobPtr>& from = complete_.empty() ? arriving_ : complete_;
    const JobPtr job = std::move(from.front());
    from.pop_front();
    (&from == &complete_ ? job->inComplete : job->inArriving) = false;
    if (job->cancelled || job->done) continue;

    const bool finishing = job->size >= 0;
    const int64_t offset = job->hashed;
    // Once complete, the file is read to its end: bytes beyond its planned
    // size belong in the hash too.
    const int64_t limit = finishing ? INT64_MAX : job->front;
    if (offset >= limit) continue;
    const size_t want = static_cast<size_t>(std::min(kReadSize, limit - offset));
    hold.unlock();

    ssize_t got = -1;
    if (!job->failed) {
      if (job->fd < 0) job->fd = open(job->path.c_str(), O_RDONLY | O_CLOEXEC);
      if (job->fd >= 0) {
        got = PreadSome(job->fd, buffer.get(), want, offset);
      }
      if (got > 0) job->context.Update(buffer.get(), static_cast<size_t>(got));
      // The front promised bytes the file does not hold: it was replaced.
      if (got <= 0 && !finishing) job->failed = true;
    }

    hold.lock();
    // Nothing writes a complete file any more: a short read is its end.
    const bool atEnd = finishing && got >= 0 && static_cast<size_t>(got) < want;
    if (got > 0 && !atEnd) {
      job->hashed += got;
      // A complete file is seen through before the next one starts.
      if (finishing && !job->inComplete) {
        job->inComplete = true;
        complete_.push_front(job);
      } else {
        Queue(job);
      }
      continue;
    }
    if (!finishing) continue;  // failed; answered once the file is complete
    if (got > 0) job->hashed += got;
    const bool whole = atEnd && !job->failed && job->hashed >= job->size;
    job->digest = whole ? job->context.FinishHex() : std::string();
    if (job->fd >= 0) close(job->fd);
    job->fd = -1;
    job->done = true;
    if (!job->cancelled) finished_.push_back(job);
  }
}
