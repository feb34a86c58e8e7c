#include "core/files/launcher_folders.h"

#include <unistd.h>

#include <vector>

#include "core/files/path_text.h"

namespace {

std::string ReadExecutableFolder() {
  // The link's length is not bounded by PATH_MAX; grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "./";
    if (static_cast<size_t>(length) < buffer.size()) {
      // After a self-update replaced the file the link ends in " (deleted)";
      // that only touches the name, and only the folder is kept.
      const std::string path(buffer.data(), static_cast<size_t>(length));
      const size_t slash = path.rfind('/');
      if (path.empty() || path.front() != '/' || slash == std::string::npos) return "./";
      return path.substr(0, slash + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

const std::string& SaveFolder() {
  static const std::string folder = JoinPath(kBaseFolder, kSaveFolderName);
  return folder;
}

const std::string& UpdateFolder() {
  static const std::string folder = JoinPath(kBaseFolder, kUpdateFolderName);
  return folder;
}

const std::string& ExceptionFolder() {
  static const std::string folder = JoinPath(kBaseFolder, kExceptionFolderName);
  return folder;
}

const std::string& PreDownloadFolder() {
  static const std::string folder = JoinPath(UpdateFolder(), kPreDownloadFolderName);
  return folder;
}

const std::string& ExecutableFolder() {
  static const std::string folder = ReadExecutableFolder();
  return folder;
}

const std::string& DefaultGameFolder() {
  static const std::string folder = ExecutableFolder() + "Emberfall Game";
  return folder;
}
