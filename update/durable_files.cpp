#include "update/durable_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "core/files/path_text.h"
#include "platform/system_error.h"

namespace {

// One fsync per file rather than one syncfs per batch: its cost follows
// the files placed, not whatever else the file system has to write.
uint32_t Flush(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return syserr::LastError();
  uint32_t error = 0;
  // A file system that cannot sync a folder (EINVAL) has nothing to lose.
  if (::fsync(fd) != 0 && !((flags & O_DIRECTORY) != 0 && errno == EINVAL)) {
    error = syserr::LastError();
  }
  ::close(fd);
  return error;
}

std::string FolderOf(const std::string& file) {
  std::string folder;
  std::string name;
  if (SplitPath(file, folder, name)) return folder;
  return file.starts_with('/') ? "/" : ".";
}

}  // namespace

uint32_t FlushPlacedFiles(const std::vector<std::string>& files) {
  uint32_t first = 0;
  auto keep = [&first](uint32_t error) {
    if (first == 0 && error != 0) first = error;
  };
  std::set<std::string> folders;
  for (const std::string& file : files) {
    keep(Flush(file, O_NOFOLLOW));
    folders.insert(FolderOf(file));
  }
  for (const std::string& folder : folders) keep(Flush(folder, O_DIRECTORY));
  return first;
}
