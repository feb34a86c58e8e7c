// File steps the patch appliers share: whole-range reads and writes at an
// offset, the open that retries a file in use, and the new file's mode.
// Any thread; errno is left as the failing call set it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// Closes the descriptor it owns (none when negative).
class PatchFd {
 public:
  explicit PatchFd(int fd) : fd_(fd) {}
  ~PatchFd();
  PatchFd(const PatchFd&) = delete;
  PatchFd& operator=(const PatchFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// False on an error or when the file ends first.
bool PreadAll(int fd, uint8_t* dest, size_t count, int64_t offset);
bool PwriteAll(int fd, const uint8_t* src, size_t count, int64_t offset);

// Writes from the current position; written tells how far it got.
bool WriteAll(int fd, const uint8_t* src, size_t count, size_t& written);

// open(2) with up to three tries, pausing before each retry, when the file
// is in use (32), locked (33) or denied (5); error gets the last code. A
// folder counts as denied. Gives the descriptor, or -1.
int OpenWithInUseRetries(const std::string& path, int flags, mode_t mode,
                         std::chrono::milliseconds pause, uint32_t& error);

// The permission bits a file rebuilt from oldFd gets, so a patched program
// stays runnable; 0666 (less the umask) when they cannot be read.
mode_t RebuiltFileMode(int oldFd);
