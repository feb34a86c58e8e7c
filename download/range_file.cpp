/*
 * Keeps one descriptor that both open calls replace, WriteAt fills at explicit offsets and Close
 * gives up. An unnamed file must go through Publish while that descriptor is still open, since
 * closing it discards the data. Failures come back as the error code read right after the failing
 * call.
 */
#include "download/range_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/folder_tree.h"
#include "core/files/path_text.h"
#include "platform/fd_io.h"
#include "platform/system_error.h"

namespace {

std::string FolderOf(const std::string& path) {
  std::string folder, name;
  if (SplitPath(path, folder, name)) return folder;
  // Without a folder part, "/x" yields "/" and "x" yields ".", so the result is never empty here.
  return path.starts_with("/") ? "/" : ".";
}

// Opens through open_at, making the folder first only when it is missing,
// so the usual case costs one call.
template <typename OpenAt>
int OpenMakingFolder(const std::string& path, OpenAt open_at) {
  int fd = open_at();
  if (fd < 0 && errno == ENOENT) {
    CreateDirectoryTree(FolderOf(path));
    // The folder call's result is not checked: if it failed, this second open fails too and sets
    // errno for the caller.
    fd = open_at();
  }
  return fd;
}

}  // namespace

uint32_t RangeFile::Open(const std::string& path) {
  Close();
  fd_ = OpenMakingFolder(path,
                         [&] { return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); });
  return fd_ < 0 ? syserr::LastError() : 0;
}

uint32_t RangeFile::OpenUnnamed(const std::string& path) {
  Close();
  const std::string folder = FolderOf(path);
  // O_EXCL must stay out of these flags, because with O_TMPFILE it forbids linking the file in
  // later.
  fd_ = OpenMakingFolder(
      path, [&] { return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644); });
  return fd_ < 0 ? syserr::LastError() : 0;
}

uint32_t RangeFile::Publish(const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The /proc entry is a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open file
    // itself.
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) break;
    unlink(path.c_str());
  }
  return syserr::LastError();
}

void RangeFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

uint32_t RangeFile::WriteAt(int64_t offset, const void* data, size_t size) {
  return PwriteAll(fd_, data, size, offset) ? 0 : syserr::LastError();
}

bool TouchEmptyFile(const std::string& path, bool emptyExisting) {
  // When emptying is asked for, -1 skips this early return so that the O_TRUNC open below is
  // reached.
  int fd = emptyExisting ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  std::string folder, name;
  if (SplitPath(path, folder, name) && !DirectoryExists(folder)) CreateDirectoryTree(folder);
  // Non-blocking: a FIFO in the file's place fails rather than waits.
  fd = open(path.c_str(),
            O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (emptyExisting ? O_TRUNC : 0), 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}
