#include "core/files/safe_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum Check { kPath, kMd5, kVersion };

TEST(SafeNames, OneTableForEveryOutsideName) {
  const struct {
    Check check;
    std::string text;
    bool ok;
  } cases[] = {
      // Ordinary names pass.
      {kPath, "cef/locales/zh-TW.pak", true},
      {kPath, "QUIL_Data/Managed/a b.dll", true},
      {kPath, "launcher.exe", true},
      {kPath, "fonts/\xE4\xB8\xAD\xE6\x96\x87.ttf", true},
      {kPath, "a/.hidden/..data", true},  // dots inside a segment are fine
      // Traversal and absolute paths.
      {kPath, "../launcher.exe", false},
      {kPath, "cef/../../etc/passwd", false},
      {kPath, "cef/..", false},
      {kPath, "./a", false},
      {kPath, "a/./b", false},
      {kPath, "/etc/passwd", false},
      // Empty segments.
      {kPath, "", false},
      {kPath, "a//b", false},
      {kPath, "cef/", false},
      // Characters with meaning elsewhere.
      {kPath, "cef\\..\\x", false},
      {kPath, "C:/Windows", false},
      {kPath, "a:b", false},
      {kPath, std::string("a\0b", 3), false},
      {kPath, "a\nb", false},
      {kPath, "a\x1f", false},
      {kPath, "a\x7f", false},
      // Bytes that are not UTF-8: the file form could not write them back.
      {kPath, "Game\xD2\x9A\x87\x9D", false},  // a stray continuation byte
      {kPath, "a\xFF", false},
      {kPath, "a\xE4\xB8", false},          // cut at the end
      {kPath, "a\xE4\xB8/b", false},        // cut before a "/"
      {kPath, "a\xC0\xAF", false},          // an overlong "/"
      {kPath, "a\xED\xA0\x80", false},      // a surrogate
      {kPath, "a\xF4\x90\x80\x80", false},  // past U+10FFFF
      {kPath, "a\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", true},
      // md5 texts used as file names.
      {kMd5, "0cc175b9c0f1b6a831c399e269772661", true},
      {kMd5, "0CC175B9C0F1B6A831C399E269772661", false},
      {kMd5, "0cc175b9c0f1b6a831c399e26977266", false},
      {kMd5, "0cc175b9c0f1b6a831c399e2697726610", false},
      {kMd5, "0cc175b9c0f1b6a831c399e26977266g", false},
      {kMd5, "../5b9c0f1b6a831c399e2697726612345", false},
      {kMd5, "", false},
      // Version texts used as folder names.
      {kVersion, "1_2_3", true},
      {kVersion, "2024_10_01", true},
      {kVersion, "2147483647_0_0", true},
      {kVersion, "2147483648_0_0", false},  // beyond what a version text reads
      {kVersion, "1_2", false},
      {kVersion, "1_2_3_4", false},
      {kVersion, "1__3", false},
      {kVersion, "_1_2", false},
      {kVersion, "1_2_", false},
      {kVersion, "1.2.3", false},
      {kVersion, "-1_2_3", false},
      {kVersion, "1_2_3/..", false},
      {kVersion, "..", false},
      {kVersion, "", false},
  };
  for (const auto& c : cases) {
    const bool ok = c.check == kPath  ? IsSafeRelativePath(c.text)
                    : c.check == kMd5 ? IsMd5Text(c.text)
                                      : IsVersionFolderName(c.text);
    EXPECT_EQ(ok, c.ok) << "check " << c.check << ": \"" << c.text << "\"";
  }
}

}  // namespace
