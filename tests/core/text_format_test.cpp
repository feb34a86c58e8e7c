#include "core/language/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatLanguageText, FillsOnlyItsPlaceholdersFromTypedArguments) {
  struct Case {
    const char* pattern;
    std::string expected;
    std::string result;
  };
  const Case cases[] = {
      {"Need %ls free", "Need  4.00G free", FormatLanguageText("Need %ls free", {" 4.00G"})},
      {"%s has %d files", "game has 3 files", FormatLanguageText("%s has %d files", {"game", 3})},
      {"%d left", "-12 left", FormatLanguageText("%d left", {-12})},
      {"100%%", "100%", FormatLanguageText("100%%", {})},
      {"%%ls", "%ls", FormatLanguageText("%%ls", {"x"})},
      // What printf would read as a write, a hex read or a float stays text.
      {"%n%x%5.2f", "%n%x%5.2f", FormatLanguageText("%n%x%5.2f", {"a", 1})},
      {"%ls and %ls", "a and %ls", FormatLanguageText("%ls and %ls", {"a"})},
      {"%d", "%d", FormatLanguageText("%d", {})},
      // A placeholder of the wrong kind stays and leaves its argument for the next.
      {"%d %ls", "%d t", FormatLanguageText("%d %ls", {"t"})},
      {"%ls", "%d", FormatLanguageText("%ls", {"%d", 5})},
      {"50%", "50%", FormatLanguageText("50%", {"x"})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.pattern;
}

TEST(FillNamedPlaceholders, ReplacesEveryNameInOnePass) {
  EXPECT_EQ(
      FillNamedPlaceholders("{p1} needs {p2}, {p1}!", {{"{p1}", "/home"}, {"{p2}", " 4.00G"}}),
      "/home needs  4.00G, /home!");
  // A value that looks like a name is not searched again.
  EXPECT_EQ(FillNamedPlaceholders("{p1} {p2}", {{"{p1}", "{p2}"}, {"{p2}", "x"}}), "{p2} x");
  EXPECT_EQ(FillNamedPlaceholders("{p3} {p1", {{"{p1}", "a"}}), "{p3} {p1");
}

}  // namespace
