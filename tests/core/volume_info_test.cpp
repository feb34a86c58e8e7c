#include "core/files/volume_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "scratch_folder.h"

namespace {

TEST(GetDiskSpace, MissingPathsAnswerForTheNearestExistingFolder) {
  coretest::ScratchFolder scratch;
  uint64_t total = 0;
  uint64_t available = 0;
  ASSERT_TRUE(GetDiskSpace(scratch.path(), total, available));
  EXPECT_GT(total, 0u);
  EXPECT_LE(available, total);

  uint64_t missingTotal = 0;
  uint64_t missingAvailable = 0;
  EXPECT_TRUE(GetDiskSpace(scratch / "not/there/yet", missingTotal, missingAvailable));
  // Only totals are compared, since other programs can change the free space between two calls.
  EXPECT_EQ(missingTotal, total);

  // Relative paths start at the working folder.
  scratch.EnterAsWorkingFolder();
  uint64_t relativeTotal = 0;
  uint64_t relativeAvailable = 0;
  EXPECT_TRUE(GetDiskSpace("update/predownload", relativeTotal, relativeAvailable));
  EXPECT_EQ(relativeTotal, total);

  uint64_t untouched = 7;
  // One variable serves as both outputs, so a write to either would show.
  EXPECT_FALSE(GetDiskSpace("", untouched, untouched));
  EXPECT_EQ(untouched, 7u);
}

TEST(DriveOfPath, IsTheMountPointOfTheHoldingFileSystem) {
  coretest::ScratchFolder scratch;
  EXPECT_EQ(DriveOfPath("/"), "/");
  EXPECT_EQ(DriveOfPath(""), "");

  const std::string drive = DriveOfPath(scratch.path());
  ASSERT_FALSE(drive.empty());
  // The temporary path may contain symbolic links, while the mount point is a prefix of the
  // resolved one.
  const std::string real = std::filesystem::canonical(scratch.path()).string();
  EXPECT_EQ(real.compare(0, drive.size(), drive), 0) << drive << " is not above " << real;
  EXPECT_EQ(DriveOfPath(scratch / "missing/below"), drive);

  // A different file system below "/" gives its own mount point.
  struct stat root {};
  struct stat proc {};
  // Checked only where /proc is a file system of its own.
  if (stat("/", &root) == 0 && stat("/proc", &proc) == 0 && root.st_dev != proc.st_dev) {
    EXPECT_EQ(DriveOfPath("/proc/self/missing"), "/proc");
  }
}

}  // namespace
