#include "download/range_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/folder_tree.h"
#include "core/path_text.h"
#include "platform/system_error.h"

uint32_t RangeFile::Open(const std::string& path) {
  Close();
  std::string folder, name;
  if (SplitPath(path, folder, name) && !DirectoryExists(folder)) CreateDirectoryTree(folder);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd_ < 0 ? syserr::LastError() : 0;
}

void RangeFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

uint32_t RangeFile::WriteAt(int64_t offset, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = pwrite(fd_, bytes, size, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return syserr::LastError();
    if (written == 0) return syserr::kDiskFull;
    bytes += written;
    offset += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

bool TouchEmptyFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  std::string folder, name;
  if (SplitPath(path, folder, name) && !DirectoryExists(folder)) CreateDirectoryTree(folder);
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}
