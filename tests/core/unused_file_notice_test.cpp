#include "core/files/unused_file_notice.h"

#include <gtest/gtest.h>

namespace {

TEST(UnusedFileNotice, IsOneLineWhateverTheReasonHolds) {
  EXPECT_EQ(
      UnusedFileNotice("save/setting.json", "not JSON (Line 1,\n  Column 2:\tbad\r\n)", "ignored"),
      "launcher: save/setting.json: not JSON (Line 1, Column 2: bad ); ignored");
  EXPECT_EQ(UnusedFileNotice("odd\nname", "  ", "kept aside as x"),
            "launcher: odd name: ; kept aside as x");
}

}  // namespace
