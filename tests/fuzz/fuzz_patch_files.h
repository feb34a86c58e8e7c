// Memory files for the patch targets: the old, new and patch files the
// appliers open, as memfd descriptors that need no disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"

namespace fuzzfiles {

// An empty memory file, or an abort: the target cannot judge without it.
inline UniqueFd MemoryFile(const char* name) {
  UniqueFd fd(memfd_create(name, MFD_CLOEXEC));
  if (fd.get() < 0) std::abort();
  return fd;
}

// Replaces the file's content with the bytes, the position at the start.
inline void Refill(int fd, const uint8_t* data, size_t size) {
  if (ftruncate(fd, 0) != 0 || (size > 0 && !PwriteAll(fd, data, size, 0)) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    std::abort();
  }
}

// The whole content of the file.
inline std::vector<uint8_t> Contents(int fd) {
  const off_t size = lseek(fd, 0, SEEK_END);
  std::vector<uint8_t> bytes(static_cast<size_t>(size < 0 ? 0 : size));
  if (!bytes.empty() && !PreadExact(fd, bytes.data(), bytes.size(), 0)) std::abort();
  return bytes;
}

// A path the appliers can open the descriptor by.
inline std::string PathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace fuzzfiles
