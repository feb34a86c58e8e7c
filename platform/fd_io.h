// Reads and writes on a descriptor that ride out interrupted calls and
// short transfers. Any thread; errno is left as the failing call set it.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

// Calls call() again for as long as it fails with EINTR; its last result.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

// One read: the count read, 0 at the end of the file, -1 on an error.
ssize_t ReadSome(int fd, void* data, size_t size);
ssize_t PreadSome(int fd, void* data, size_t size, int64_t offset);

// Reads until size bytes are in or the file ends: the count read (short
// only at the end), or -1 on an error.
ssize_t ReadUpTo(int fd, void* data, size_t size);

// Exactly size bytes at offset; false on an error or when the file ends
// first.
bool PreadExact(int fd, void* data, size_t size, int64_t offset);

// Writes all size bytes; false on an error. A write that takes nothing
// counts as a full disk (ENOSPC). written, when given, tells how far it got.
bool WriteAll(int fd, const void* data, size_t size, size_t* written = nullptr);
bool PwriteAll(int fd, const void* data, size_t size, int64_t offset);
