#include "core/files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"

namespace {

int OpenForReading(std::string_view path) {
  return open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

bool ReadTextFile(std::string_view path, std::string& out) {
  const UniqueFd fd(OpenForReading(path));
  return fd.get() >= 0 && ReadStreamToString(fd.get(), out);
}

bool ReadStreamToString(int fd, std::string& out) {
  try {
    std::string content;
    struct stat info {};
    // Reserve for regular files; /proc files and pipes report no size.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      content.reserve(static_cast<size_t>(info.st_size));
    }
    char chunk[64 * 1024];
    for (;;) {
      const ssize_t got = ReadSome(fd, chunk, sizeof chunk);
      if (got < 0) return false;
      if (got == 0) break;
      content.append(chunk, static_cast<size_t>(got));
    }
    out = std::move(content);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::vector<uint8_t>> ReadWholeFile(int fd, uint64_t count) {
  if (count > std::numeric_limits<size_t>::max() / 2) return std::nullopt;
  // A count taken from a damaged file may ask for more than a regular file
  // still holds; refuse that before allocating it.
  struct stat info {};
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && position >= 0 &&
      count > static_cast<uint64_t>(info.st_size - std::min(info.st_size, position))) {
    return std::nullopt;
  }
  try {
    std::vector<uint8_t> buffer(static_cast<size_t>(count));
    if (ReadUpTo(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(count))
      return std::nullopt;
    return buffer;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path) {
  const UniqueFd fd(OpenForReading(path));
  struct stat info {};
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return ReadWholeFile(fd.get(), static_cast<uint64_t>(info.st_size));
}
