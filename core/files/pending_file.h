// A file being written that takes its target's name only once it is
// whole: the bytes go to a file without a name in the target's folder
// (O_TMPFILE), which a kill simply drops. Where the file system has no
// such files, it is a work file (work_files.h) that the next start sweeps.
// Either way the target is replaced in one rename and is never torn. One
// thread per object.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { Discard(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Opens the new file beside target with the given mode bits (the umask
  // applies). False with errno set when it cannot be made.
  bool Open(const std::string& target, mode_t mode);
  int fd() const { return fd_.get(); }

  // Flushes the file to disk (unless flush is false: for files whose loss
  // in a power cut costs nothing) and gives it the target's name,
  // replacing what was there. False with errno set; the target is then
  // unchanged.
  bool Commit(bool flush = true);
  // Drops the new file; the target stays as it was.
  void Discard();

 private:
  std::string target_;
  std::string named_;  // the work file, when the file has a name
  UniqueFd fd_;
};
