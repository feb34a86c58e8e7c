/*
 * Pins down how a game version and a launch argument become the argument vector given to the game,
 * in two tables of cases. The first table settles which versions get the extra platform words, and
 * the second checks the complete vectors, where that version rule decides whether the words follow
 * the first argument.
 */
#include "core/game/game_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// Versions compare by their first number and not as text: "9999_0_0" sorts after "10077_0_0" as a
// string, yet it is older and gets no tail. An empty version counts as new.
TEST(GameArgumentsTest, TailFollowsTheInstalledVersion) {
  const struct {
    std::string version;
    bool tail;
  } cases[] = {
      {"", true},
      {"10076_0_0", false},
      {"10077_0_0", true},
      {"10078_9_3", true},
      {"9999_0_0", false},
      // Not three decimal numbers: treated as no version of the new kind.
      {"10077_0", false},
      {"10077_0_0_", false},
      {"10077_x_0", false},
      {"+10077_0_0", false},
      {"99999999999_0_0", false},
      {"abc", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameVersionWantsPlatformTail(c.version), c.tail) << c.version;
  }
}

// An empty argument becomes the word "empty", so the platform keeps its position after it. An
// empty platform falls back to "win", and an old version drops even a platform that was set.
TEST(GameArgumentsTest, ArgumentVectorAsTheGameReadsItsCommandLine) {
  const struct {
    const char* label;
    std::string argument;
    int slot;
    std::string version;
    std::string platform;
    Args expected;
  } cases[] = {
      {"md5, old game", kMd5, 0, "10076_0_0", "", {kMd5}},
      {"md5, threshold", kMd5, 0, "10077_0_0", "", {kMd5, "win", "0|1"}},
      {"md5, unknown version", kMd5, 0, "", "", {kMd5, "win", "0|1"}},
      {"no md5, old game", "", 0, "10076_0_0", "", {"empty"}},
      {"no md5, threshold", "", 0, "10077_0_0", "", {"empty", "win", "0|1"}},
      {"set_platform", kMd5, 0, "10077_0_0", "steam", {kMd5, "steam", "0|1"}},
      {"set_platform, old game", kMd5, 0, "10076_0_0", "steam", {kMd5}},
      {"slot in the tail", kMd5, 0, "", "win", {kMd5, "win", "0|1"}},
      // One command-line text: blanks split it and quotes group.
      {"blank in the platform word", kMd5, 0, "", "a b", {kMd5, "a", "b", "0|1"}},
      {"quoted platform word", kMd5, 0, "", "\"a b\"", {kMd5, "a b", "0|1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameArguments(c.argument, c.slot, c.version, c.platform), c.expected) << c.label;
  }
}

}  // namespace
