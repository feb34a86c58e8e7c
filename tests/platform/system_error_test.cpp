/*
 * Checks the table from errno values to launcher error codes, in which several values may share a
 * code: EACCES, EPERM and EISDIR all give 5.
 */
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(SystemError, MapsErrnoToLauncherCodes) {
  const struct {
    int errnoValue;
    uint32_t code;
  } cases[] = {
      {0, 0},        {ENOENT, 2},  {ENOTDIR, 3}, {EACCES, 5},  {EPERM, 5},   {EISDIR, 5},
      {ENOMEM, 8},   {ETXTBSY, 32}, {EBUSY, 32},  {EAGAIN, 33}, {ENOSPC, 112}, {EDQUOT, 112},
      {EXDEV, 17},   {EIO, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(syserr::FromErrno(c.errnoValue), c.code) << "errno " << c.errnoValue;
  }
}
