// The launcher's system error codes.
//
// The rest of the launcher branches on, shows and reports the classic
// Windows error numbers (2 missing, 5 denied, 32 in use, 112 disk full...).
// This is the one place where errno values become those codes. Any thread.
#pragma once

#include <cstdint>

namespace syserr {

inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kNotEnoughMemory = 8;
inline constexpr uint32_t kNotSameDevice = 17;
inline constexpr uint32_t kSharingViolation = 32;
inline constexpr uint32_t kLockViolation = 33;
inline constexpr uint32_t kHandleDiskFull = 39;
inline constexpr uint32_t kDiskFull = 112;
// Anything errno gives that has no closer match.
inline constexpr uint32_t kGenFailure = 31;

// Maps an errno value to the launcher's code; 0 stays 0.
uint32_t FromErrno(int errnoValue);

// FromErrno(errno) of the calling thread.
uint32_t LastError();

}  // namespace syserr
