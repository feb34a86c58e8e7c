#include "core/files/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "core/files/pending_file.h"
#include "platform/fd_io.h"

namespace {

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

  // 0644 goes through the umask like any newly created file.
  PendingFile file;
  if (!file.Open(target, 0644)) return false;
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0 && fchmod(file.fd(), existing.st_mode & 07777) != 0) {
    return false;
  }
  if (!WriteAll(file.fd(), text.data(), text.size()) || !file.Commit()) return false;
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
