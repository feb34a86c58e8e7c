#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool EnsurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat: a symbolic link planted in a shared folder must not redirect us.
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string RuntimeFolder() {
  // Read each time: tests point the variable at a folder of their own.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base;
  if (runtime != nullptr && runtime[0] == '/') {
    base = std::string(runtime) + "/launcher";
  } else {
    base = "/tmp/launcher-" + std::to_string(getuid());
  }
  return EnsurePrivateFolder(base) ? base : std::string();
}
