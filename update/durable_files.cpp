#include "update/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

#include "core/files/path_text.h"
#include "platform/system_error.h"

namespace {

std::string FolderOf(const std::string& file) {
  std::string folder;
  std::string name;
  if (SplitPath(file, folder, name)) return folder;
  return file.starts_with('/') ? "/" : ".";
}

// One syncfs per file system rather than one fsync per file: each fsync of
// a file just renamed commits the journal on its own, and thousands of
// them cost seconds where one commit costs milliseconds.
uint32_t SyncFileSystemOf(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return syserr::LastError();
  const uint32_t error = ::syncfs(fd) == 0 ? 0 : syserr::LastError();
  ::close(fd);
  return error;
}

// The folder's own entries, the renames into it; a file system that
// cannot sync a folder (EINVAL) has nothing to lose there.
uint32_t SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return syserr::LastError();
  const uint32_t error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : syserr::LastError();
  ::close(fd);
  return error;
}

}  // namespace

uint32_t FlushPlacedFiles(const std::vector<std::string>& files) {
  uint32_t first = 0;
  auto keep = [&first](uint32_t error) {
    if (first == 0 && error != 0) first = error;
  };
  std::map<dev_t, std::string> fileSystems;  // one file on each
  std::set<std::string> folders;
  for (const std::string& file : files) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
      keep(syserr::LastError());
      continue;
    }
    fileSystems.emplace(info.st_dev, file);
    folders.insert(FolderOf(file));
  }
  for (const auto& [device, file] : fileSystems) keep(SyncFileSystemOf(file));
  for (const std::string& folder : folders) keep(SyncFolder(folder));
  return first;
}
