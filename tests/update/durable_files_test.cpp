// Flushing placed files: every file and folder is synced, a file that is
// not there is reported, and the rest are still flushed.
#include "update/durable_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/scratch_folder.h"
#include "platform/system_error.h"

namespace {

TEST(DurableFilesTest, FlushesEveryFileAndReportsTheFirstFailure) {
  coretest::ScratchFolder folder;
  std::filesystem::create_directories(folder / "a/b");
  std::ofstream(folder / "a/b/one.pak") << "one";
  std::ofstream(folder / "two.pak") << "two";
  EXPECT_EQ(FlushPlacedFiles({folder / "a/b/one.pak", folder / "two.pak"}), 0u);
  EXPECT_EQ(FlushPlacedFiles({}), 0u);
  EXPECT_EQ(FlushPlacedFiles({folder / "two.pak", folder / "gone.pak", folder / "a/none.pak"}),
            syserr::kFileNotFound);
}

}  // namespace
