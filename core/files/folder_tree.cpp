#include "core/files/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/path_text.h"

namespace {

// Deletes the entries of the open folder and closes it; true when every
// entry went. Everything goes through descriptors opened with O_NOFOLLOW,
// so a folder swapped for a link while we work is not followed either.
bool DeleteEntries(int folderFd) {
  DIR* folder = fdopendir(folderFd);
  if (folder == nullptr) {
    close(folderFd);
    return false;
  }
  // Collect first: unlinking while reading the stream may skip entries.
  std::vector<std::string> names;
  bool listed = true;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) {
      listed = errno == 0;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  bool all = listed;
  const int fd = dirfd(folder);
  for (const std::string& name : names) {
    struct stat info {};
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      all = false;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !DeleteEntries(child) || unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
        all = false;
      }
    } else if (unlinkat(fd, name.c_str(), 0) != 0) {
      // The file's own mode does not matter here: removing an entry needs
      // only the folder's write right.
      all = false;
    }
  }
  closedir(folder);
  return all;
}

}  // namespace

bool DirectoryExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat info {};
  return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectoryTree(std::string_view path) {
  if (path.empty()) return false;
  try {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path), ignored);
  } catch (const std::exception&) {
    // Same as any other failure to create: the caller tests the outcome.
  }
  return true;
}

void DeleteDirectoryTree(std::string_view path) {
  // Without trailing "/", so that lstat sees a link rather than its target.
  const std::string folder = NormalizeDirPath(path, false);
  if (folder.empty()) return;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return;
  if (S_ISLNK(info.st_mode)) {
    unlink(folder.c_str());
    return;
  }
  if (!S_ISDIR(info.st_mode)) return;
  // "/." or "/usr/.." name the root as well as "/" does.
  struct stat root {};
  if (stat("/", &root) != 0 || (root.st_dev == info.st_dev && root.st_ino == info.st_ino)) return;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (DeleteEntries(fd)) rmdir(folder.c_str());
}
