// Error names for details and trace lines, and the occupied-file head.
#include <gtest/gtest.h>

#include "core/language/language_strings.h"
#include "update/error_kind.h"

namespace updtest {
namespace {

// Codes sharing a cause collapse to one name, and the last rows fix the edges: -6 still has a name
// while -7 comes back as "-7", and 10002 has one while 10003 is printed as digits.
TEST(ErrorKindNameTest, NamesTheKnownCodesAndWritesOthersInDecimal) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {2, "Missing"},
      {3, "Missing"},
      {5, "Denied"},
      {8, "NoMemory"},
      {14, "NoMemory"},
      {32, "Occupied"},
      {33, "Occupied"},
      {39, "DiskFull"},
      {112, "DiskFull"},
      {10000, "PatchFail"},
      {-1, "PatchFail"},
      {-6, "PatchFail"},
      {10001, "BadPatch"},
      {10002, "BadPatch"},
      {-7, "-7"},
      {0, "0"},
      {4, "4"},
      {10003, "10003"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorKindName(c.code), c.name) << c.code;
}

TEST(DownloadKindNameTest, NamesTheEnginesAnswersApartFromThePatchersCodes) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {-1, "DownloadError"},
      {-2, "RequestFailed"},
      {-3, "TransferFailed"},
      {-4, "Md5Mismatch"},
      {-5, "-5"},
      {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadKindName(c.code), c.name) << c.code;
}

TEST(LocalizedFileOccupiedTextTest, FallsBackToEnglishWithoutTheLanguageText) {
  LanguageStrings& strings = LanguageStrings::GetInstance();
  // The instance is shared by the whole process, so this test loads its own texts and clears them
  // at the end.
  strings.LoadFromMemory("STRING_OTHER = x\n");
  EXPECT_EQ(LocalizedFileOccupiedText(),
            "Update failed because game resources are already in use. Please restart your "
            "computer and try again.");
  // The second load supplies the key, and the next call must already return the new text.
  strings.LoadFromMemory("STRING_ERROR_UPDATE_FILE_OCCUPIED = 檔案使用中\n");
  EXPECT_EQ(LocalizedFileOccupiedText(), "檔案使用中");
  strings.Clear();
}

}  // namespace
}  // namespace updtest
