#include "core/files/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathText, NormalizeAndJoin) {
  const struct {
    std::string path;
    bool withSeparator;
    std::string expected;
  } cases[] = {
      {"", true, "/"},
      {"", false, ""},  // stripping stops at an empty text
      {"/", false, ""},
      {"a/b/", false, "a/b"},
      {"a/b///", false, "a/b"},
      {"a/", true, "a/"},
      {"./save", true, "./save/"},
      {"a\\", true, "a\\/"},  // "\" is an ordinary character
      {"a\\", false, "a\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeDirPath(c.path, c.withSeparator), c.expected)
        << "\"" << c.path << "\" " << c.withSeparator;
  }
  EXPECT_EQ(JoinPath(".", "launcher.exe"), "./launcher.exe");
  // A folder text that already ends in "/" gets no second one, and an empty name still leaves the
  // separator at the end.
  EXPECT_EQ(JoinPath("update/", "a/b.txt"), "update/a/b.txt");
  EXPECT_EQ(JoinPath("update", ""), "update/");
}

TEST(PathText, SplitAtLastSeparator) {
  const struct {
    std::string path;
    bool ok;
    std::string folder, name;
  } cases[] = {
      {"a/b/c.txt", true, "a/b", "c.txt"},
      {"./save/gid.txt", true, "./save", "gid.txt"},
      {"a/", true, "a", ""},
      {"/file", false, "", ""},  // the only separator is the first character
      {"file", false, "", ""},
      {"a\\b", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    // The marker texts show that a refused split leaves both outputs alone instead of clearing
    // them: "/file" returns false and both still read "untouched".
    std::string folder = "untouched";
    std::string name = "untouched";
    EXPECT_EQ(SplitPath(c.path, folder, name), c.ok) << c.path;
    EXPECT_EQ(folder, c.ok ? c.folder : "untouched") << c.path;
    EXPECT_EQ(name, c.ok ? c.name : "untouched") << c.path;
  }
}

}  // namespace
