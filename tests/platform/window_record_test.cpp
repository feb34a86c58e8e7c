#include "platform/window_table/window_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowRecordTest, TextFormRoundTrips) {
  WindowRecord record;
  record.handle = 0x7fffffffffffffffULL;
  record.pid = 4242;
  record.className = "Launcher";
  record.visible = true;
  record.created = 1700000000123456789ULL;
  // A property whose value is zero must come back as present, not be dropped.
  record.properties = {{"_ZEB_LAUNCHER_TW", record.handle}, {"_ZEB_GAME_TW", 0}};
  EXPECT_EQ(ParseWindowRecord(FormatWindowRecord(record)), record);
}

TEST(WindowRecordTest, RefusesBrokenRecords) {
  const std::string good = "handle=5\npid=7\nclass=UnityWndClass\n";
  // The base text must parse, so that the property cases below can fail only by the line they add.
  ASSERT_TRUE(ParseWindowRecord(good));
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"no handle", "pid=7\nclass=X\n"},
      {"no class", "handle=5\npid=7\n"},
      {"zero handle", "handle=0\npid=7\nclass=X\n"},
      {"negative pid", "handle=5\npid=-1\nclass=X\n"},
      {"handle with junk", "handle=5x\npid=7\nclass=X\n"},
      {"class with a blank", "handle=5\npid=7\nclass=A B\n"},
      {"property value not a number", good + "property P=abc\n"},
      {"property value negative", good + "property P=-3\n"},
      {"empty property name", good + "property =3\n"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseWindowRecord(c.text)) << c.label;
}

TEST(WindowRecordTest, NamesAreSingleLinePrintableWithoutEquals) {
  EXPECT_TRUE(IsWindowRecordName("_ZEB_GAME_TW"));
  for (const char* bad : {"", "a=b", "a\nb", "a b", "\x7f"}) {
    EXPECT_FALSE(IsWindowRecordName(bad)) << bad;
  }
  // Every character is allowed here; the length alone is refused.
  EXPECT_FALSE(IsWindowRecordName(std::string(300, 'a')));
}

}  // namespace
