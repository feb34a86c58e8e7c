/*
 * Folds errno values into a smaller set of codes, several onto one, so the original errno cannot
 * be recovered from the result.
 */
#include "platform/system_error.h"

#include <cerrno>

namespace syserr {

uint32_t FromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return kSuccess;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case ENOMEM:
      return kNotEnoughMemory;
    case ETXTBSY:
    case EBUSY:
      return kSharingViolation;
    case EWOULDBLOCK:  // a lock another process holds
      return kLockViolation;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EXDEV:
      return kNotSameDevice;
    default:
      return kGenFailure;
  }
}

// Call it straight after the failed call, since a later library call may overwrite errno.
uint32_t LastError() { return FromErrno(errno); }

}  // namespace syserr
