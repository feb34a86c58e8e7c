/*
 * Builds the sized transfers out of single read, pread, write and pwrite calls, each run through
 * RetryOnInterrupt. The loops add up what each call moved, so a short transfer just leads to
 * another call for the rest. The positioned variants carry their own offset and leave the
 * descriptor's file position alone.
 */
#include "platform/fd_io.h"

#include <unistd.h>

ssize_t ReadSome(int fd, void* data, size_t size) {
  return RetryOnInterrupt([&] { return read(fd, data, size); });
}

ssize_t PreadSome(int fd, void* data, size_t size, int64_t offset) {
  return RetryOnInterrupt([&] { return pread(fd, data, size, offset); });
}

ssize_t ReadUpTo(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ReadSome(fd, bytes + done, size - done);
    // Bytes read by earlier rounds stay in the buffer, but their count is not reported.
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool PreadExact(int fd, void* data, size_t size, int64_t offset) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = PreadSome(fd, bytes, size, offset);
    // 0 means the file ended before size bytes arrived.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size, size_t* written) {
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t put = RetryOnInterrupt([&] { return write(fd, bytes + done, size - done); });
    if (put <= 0) {
      // A write that returns 0 does not set errno, so without this the caller would see a stale
      // value.
      if (put == 0) errno = ENOSPC;
      ok = false;
      break;
    }
    done += static_cast<size_t>(put);
  }
  if (written != nullptr) *written = done;
  return ok;
}

bool PwriteAll(int fd, const void* data, size_t size, int64_t offset) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = RetryOnInterrupt([&] { return pwrite(fd, bytes, size, offset); });
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    bytes += put;
    size -= static_cast<size_t>(put);
    offset += put;
  }
  return true;
}
