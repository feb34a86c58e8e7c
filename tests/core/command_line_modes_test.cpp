#include "core/startup/command_line_modes.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineModes, ChoosesByWordCountAndFirstWord) {
  const struct {
    std::vector<std::string> words;
    LaunchMode mode;
  } cases[] = {
      {{"launcher.exe"}, LaunchMode::Normal},
      {{"launcher.exe", "replace", "a", "b", "c"}, LaunchMode::Replace},
      {{"launcher.exe", "replace", "a", "b"}, LaunchMode::Normal},
      {{"launcher.exe", "replace", "a", "b", "c", "4242"}, LaunchMode::Replace},
      {{"launcher.exe", "replace", "a", "b", "c", "4242", "x"}, LaunchMode::Normal},
      {{"launcher.exe", "make_version", "1_2_3"}, LaunchMode::MakeVersion},
      {{"launcher.exe", "make_version", ""}, LaunchMode::MakeVersion},
      {{"launcher.exe", "make_version"}, LaunchMode::Normal},
      {{"launcher.exe", "Make_Version", "1_2_3"}, LaunchMode::Normal},
      {{"launcher.exe", "make_dependence_version", "1_2_3"}, LaunchMode::MakeDependenceVersion},
      {{"launcher.exe", "unknown", "x"}, LaunchMode::Normal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.words).mode, c.mode) << c.words.size() << " words";
  }
}

TEST(CommandLineModes, StoresLanguageTextOptionAndPlatform) {
  auto three = ParseCommandLine({"launcher.exe", "set_language", "ja"});
  EXPECT_TRUE(three.values.hasLanguageCode);
  EXPECT_EQ(three.values.languageCode, "ja");
  EXPECT_FALSE(three.values.hasTextOption);

  // The fourth word is the text option, and it is stored even when the language code before it is
  // empty.
  auto four = ParseCommandLine({"launcher.exe", "set_language", "", "taa"});
  EXPECT_FALSE(four.values.hasLanguageCode);  // an empty code stores nothing
  EXPECT_TRUE(four.values.hasTextOption);
  EXPECT_EQ(four.values.textOption, "taa");

  auto platform = ParseCommandLine({"launcher.exe", "set_platform", "linux"});
  EXPECT_TRUE(platform.values.hasPlatform);
  EXPECT_EQ(platform.values.platform, "linux");

  // set_platform needs exactly three words.
  EXPECT_FALSE(ParseCommandLine({"launcher.exe", "set_platform", "a", "b"}).values.hasPlatform);

  // The longest platform name accepted is 31 characters: 32 are refused outright rather than cut
  // short.
  const std::string tooLong(32, 'x');
  EXPECT_FALSE(ParseCommandLine({"launcher.exe", "set_platform", tooLong}).values.hasPlatform);
  EXPECT_TRUE(
      ParseCommandLine({"launcher.exe", "set_platform", std::string(31, 'x')}).values.hasPlatform);
}

}  // namespace
