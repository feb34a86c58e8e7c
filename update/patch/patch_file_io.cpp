#include "update/patch/patch_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/system_error.h"

namespace {

bool IsRetried(uint32_t code) {
  return code == syserr::kSharingViolation || code == syserr::kLockViolation ||
         code == syserr::kAccessDenied;
}

}  // namespace

int OpenWithInUseRetries(const std::string& path, int flags, mode_t mode,
                         std::chrono::milliseconds pause, uint32_t& error) {
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) {
      struct stat info {};
      // Reading a folder would fail later, piece by piece; refuse it here.
      if (fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) return fd;
      close(fd);
      errno = EISDIR;
    }
    error = syserr::LastError();
    if (attempt == kTries || !IsRetried(error)) return -1;
    std::this_thread::sleep_for(pause);
  }
}

mode_t RebuiltFileMode(int oldFd) {
  struct stat info {};
  if (fstat(oldFd, &info) != 0) return 0666;
  return info.st_mode & 0777;
}
