#include "core/files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <limits>
#include <system_error>

#include "platform/fd_io.h"

namespace {

void Fail(ReadFailure* failure, int error) {
  if (failure == nullptr) return;
  failure->missing = error == ENOENT || error == ENOTDIR;
  failure->reason = std::generic_category().message(error);
}

}  // namespace

UniqueFd OpenRegularFile(std::string_view path, ReadFailure* failure) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the
  // flag is dropped again once the file is known to be regular.
  UniqueFd fd(open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    Fail(failure, errno);
    return fd;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    Fail(failure, errno);
    return UniqueFd();
  }
  if (!S_ISREG(info.st_mode)) {
    if (failure != nullptr) {
      failure->missing = false;
      failure->reason = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
    }
    return UniqueFd();
  }
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    Fail(failure, errno);
    return UniqueFd();
  }
  return fd;
}

bool ReadTextFile(std::string_view path, std::string& out) {
  ReadFailure ignored;
  return ReadTextFile(path, out, ignored);
}

bool ReadTextFile(std::string_view path, std::string& out, ReadFailure& failure) {
  const UniqueFd fd = OpenRegularFile(path, &failure);
  if (!fd.valid()) return false;
  errno = 0;
  if (ReadStreamToString(fd.get(), out)) return true;
  Fail(&failure, errno != 0 ? errno : EIO);
  return false;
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
  const UniqueFd fd = OpenRegularFile(path);
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0) return std::nullopt;
  return ReadWholeFile(fd.get(), static_cast<uint64_t>(info.st_size));
}
