#include "core/files/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/files/pending_file.h"
#include "platform/fd_io.h"
#include "platform/system_error.h"
#include "platform/unique_fd.h"

namespace {

bool CopyBytes(int from, int to) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ReadSome(from, buffer, sizeof(buffer));
    if (got == 0) return true;
    if (got < 0 || !WriteAll(to, buffer, static_cast<size_t>(got))) return false;
  }
}

// The calling thread's error, never 0 once something failed.
uint32_t Failure() {
  const uint32_t error = syserr::LastError();
  return error != 0 ? error : syserr::kGenFailure;
}

}  // namespace

uint32_t CopyFileReplacing(std::string_view source, std::string_view target) {
  const std::string from(source);
  const std::string to(target);
  // O_NONBLOCK: a FIFO under the source's name must not hold the copy.
  UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (in.get() < 0) return Failure();
  struct stat sourceInfo {};
  if (fstat(in.get(), &sourceInfo) != 0) return Failure();
  if (!S_ISREG(sourceInfo.st_mode)) return syserr::kAccessDenied;
  if (fcntl(in.get(), F_SETFL, fcntl(in.get(), F_GETFL) & ~O_NONBLOCK) != 0) return Failure();

  mode_t mode = sourceInfo.st_mode & 07777;
  struct stat targetInfo {};
  if (lstat(to.c_str(), &targetInfo) == 0) {
    if (S_ISDIR(targetInfo.st_mode)) return syserr::kAccessDenied;
    if (S_ISREG(targetInfo.st_mode)) mode = targetInfo.st_mode & 07777;
  }

  PendingFile out;
  if (!out.Open(to, mode)) return Failure();
  if (!CopyBytes(in.get(), out.fd()) || fchmod(out.fd(), mode) != 0 || !out.Commit()) {
    return Failure();
  }
  return 0;
}
