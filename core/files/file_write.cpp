#include "core/files/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <string>

#include "platform/fd_io.h"

namespace {

// A name no other writer in this or another process picks at the same
// time; O_EXCL settles any remaining clash.
std::string TemporaryName(std::string_view folder, std::string_view name) {
  static std::atomic<uint64_t> counter{0};
  // Long names are cut so that the temporary name stays within NAME_MAX.
  std::string result(folder);
  result += '.';
  result += name.substr(0, 128);
  result += ".tmp-" + std::to_string(getpid()) + '-' + std::to_string(counter.fetch_add(1));
  return result;
}

void SyncFolder(const std::string& folder) {
  // Makes the rename itself durable; a failure here loses nothing.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool WriteReplacing(const std::string& target, std::string_view text) {
  const size_t slash = target.rfind('/');
  const std::string_view folderPrefix = slash == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(target).substr(0, slash + 1);
  const std::string_view name = std::string_view(target).substr(folderPrefix.size());
  if (name.empty()) return false;

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryName(folderPrefix, name);
    // 0644 goes through the umask like any newly created file.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  struct stat existing {};
  bool ok = true;
  if (stat(target.c_str(), &existing) == 0) {
    ok = fchmod(fd, existing.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
  // close reports errors of delayed writes on some file systems.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folderPrefix.empty() ? std::string(".") : std::string(folderPrefix));
  return true;
}

}  // namespace

bool WriteTextFile(std::string_view path, std::string_view text) {
  try {
    return WriteReplacing(std::string(path), text);
  } catch (const std::exception&) {
    return false;
  }
}
