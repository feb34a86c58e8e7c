#include "core/files/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/files/work_files.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Errors that say the file system or kernel has no unnamed files, rather
// than that the folder is missing or closed to us.
bool UnnamedUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

}  // namespace

bool PendingFile::Open(const std::string& target, mode_t mode) {
  Discard();
  target_ = target;
  fd_.reset(open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (fd_.valid()) return true;
  if (!UnnamedUnsupported(errno)) return false;
  for (int attempt = 0; attempt < 16 && !fd_.valid(); ++attempt) {
    named_ = WorkFilePath(target);
    fd_.reset(open(named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd_.valid() && errno != EEXIST) break;
  }
  if (!fd_.valid()) named_.clear();
  return fd_.valid();
}

bool PendingFile::Commit(bool flush) {
  if (!fd_.valid()) {
    errno = EBADF;
    return false;
  }
  if (flush && fsync(fd_.get()) != 0) return false;
  if (named_.empty()) {
    // A link can only make a new name, so the file is named as a work file
    // for the moment before the rename.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int attempt = 0; attempt < 16 && named_.empty(); ++attempt) {
      std::string name = WorkFilePath(target_);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = std::move(name);
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (named_.empty()) return false;
  }
  // The rename follows the link at once, so the work name lives for as
  // short a moment as can be; close comes after, and still reports errors
  // of delayed writes on some file systems (the data was flushed above).
  if (rename(named_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Discard();
    errno = error;
    return false;
  }
  named_.clear();
  return fd_.Close();
}

void PendingFile::Discard() {
  fd_.reset();
  if (!named_.empty()) unlink(named_.c_str());
  named_.clear();
}
