// File steps the patch appliers share: the open that retries a file in
// use, and the new file's mode.
// Any thread; errno is left as the failing call set it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

// open(2) with up to three tries, pausing before each retry, when the file
// is in use (32), locked (33) or denied (5); error gets the last code. A
// folder counts as denied. Gives the descriptor, or -1.
int OpenWithInUseRetries(const std::string& path, int flags, mode_t mode,
                         std::chrono::milliseconds pause, uint32_t& error);

// The permission bits a file rebuilt from oldFd gets, so a patched program
// stays runnable; 0666 (less the umask) when they cannot be read.
mode_t RebuiltFileMode(int oldFd);
