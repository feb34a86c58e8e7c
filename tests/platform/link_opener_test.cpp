/*
 * Checks which links count as openable and how an accepted one reaches xdg-open. The fixture puts
 * a script of that name first on PATH, and the script writes its arguments to a file beside
 * itself. The tests either wait for that file or expect it not to appear.
 */
#include "platform/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/scratch_folder.h"

namespace {

TEST(IsOpenableLink, OnlyWebLinks) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.invalid/news?id=1&x=2", true},
      {"HTTP://example.invalid", true},
      {"http://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.invalid", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {" https://example.invalid", false},
      {"https://example.invalid/\nfile:///etc", false},
      {"https://example.invalid/a b", true},  // one argument either way
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableLink(c.url), c.ok) << c.url;
}

// A stand-in xdg-open first on PATH that records its arguments.
class LinkOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    const std::string opener = scratch_ / "xdg-open";
    // printf repeats its format for each argument, so a link split in two would give two bracketed
    // lines. The final mv puts the finished file in place in one step, so WaitForArgs cannot read
    // half of it.
    std::ofstream(opener) << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > \"$0.args.tmp\"\n"
                             "mv \"$0.args.tmp\" \"$0.args\"\n";
    chmod(opener.c_str(), 0755);
    setenv("PATH", (scratch_.path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  std::string WaitForArgs() {
    const std::string path = scratch_ / "xdg-open.args";
    // Waits up to about 5 seconds. If the file never comes, the result is empty and the comparison
    // fails.
    for (int i = 0; i < 500 && access(path.c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  coretest::ScratchFolder scratch_;
  std::string oldPath_;
};

TEST_F(LinkOpenerTest, HandsTheLinkOverAsOneArgument) {
  // A shell would split this link at the space and the semicolon and run $(id).
  ASSERT_TRUE(OpenLink("https://example.invalid/a b;$(id)"));
  EXPECT_EQ(WaitForArgs(), "[https://example.invalid/a b;$(id)]\n");
}

TEST_F(LinkOpenerTest, RefusedLinksStartNothing) {
  EXPECT_FALSE(OpenLink("file:///etc/passwd"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(access((scratch_ / "xdg-open.args").c_str(), F_OK), 0);
}

}  // namespace
