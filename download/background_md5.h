// The md5 of files being downloaded, computed on a helper thread from what
// the engine has already written: the engine reports how far each file is
// on disk without a gap, the helper reads and hashes up to there, and once
// the engine says a file is complete the helper hashes its rest and hands
// the digest back. Receiving, writing and hashing so overlap instead of
// running one after the other on the worker.
//
// Threads: every member function runs on the engine's thread (the worker);
// only the helper thread it starts touches a job's hash state and reads
// the files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BackgroundMd5 {
 public:
  struct Job;
  using JobPtr = std::shared_ptr<Job>;

  BackgroundMd5() = default;
  ~BackgroundMd5() { Stop(); }
  BackgroundMd5(const BackgroundMd5&) = delete;
  BackgroundMd5& operator=(const BackgroundMd5&) = delete;

  // A new job for the file at path; the helper starts on first use (and
  // again after Stop).
  JobPtr Start(const std::string& path);
  // The job reads through a copy of fd instead of opening its path: for a
  // file that has no name yet. Call before the first Advance.
  void Attach(const JobPtr& job, int fd);
  // Bytes [0, front) of the job's file are written; a lower front than
  // before changes nothing. The helper hears of it at once when now is
  // set, else once enough bytes have gathered for one of its reads.
  void Advance(const JobPtr& job, int64_t front, bool now);
  // Every byte is written: hash to the end of the file (a file longer than
  // size keeps its extra bytes in the hash), then report the job.
  void Finish(const JobPtr& job, int64_t size);
  // The highest front the worker has given for the job.
  static int64_t Front(const JobPtr& job);
  // Drops the job; it is never reported.
  void Cancel(const JobPtr& job);
  // The jobs finished since the last call, in the order they finished.
  std::vector<JobPtr> TakeFinished();
  // Ends the helper and drops every job; a later Start starts it again.
  void Stop();

  // The digest of a finished job, as 32 lowercase hex digits; empty when
  // the file could not be read.
  static const std::string& Digest(const Job& job);

 private:
  void EnsureHelper();
  void Run();
  void Queue(const JobPtr& job);

  std::mutex lock_;
  std::condition_variable wake_;
  // Jobs with bytes to hash: complete files, whose answers the engine
  // waits for, come before files still arriving.
  std::deque<JobPtr> complete_;
  std::deque<JobPtr> arriving_;
  std::vector<JobPtr> finished_;
  bool stop_ = false;
  std::thread helper_;
};
