#include "platform/tray_balloon_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts a UTF-16 unit together from two bytes, low byte first; index counts units, not bytes.
char16_t UnitAt(const std::vector<uint8_t>& record, size_t offset, size_t index) {
  return static_cast<char16_t>(record[offset + 2 * index] | (record[offset + 2 * index + 1] << 8));
}

TEST(TrayBalloonRequestTest, FieldsSitAtTheirOffsetsInUtf16) {
  TrayBalloonRequest request;
  request.title = "Hi";
  request.text = "更新\xF0\x9F\x8E\xAE";  // two CJK characters and one outside the BMP
  request.soundPath = "/s.wav";
  request.flashWindow = 0x1122334455667788ULL;
  const auto record = EncodeTrayBalloonRequest(request);
  ASSERT_EQ(record.size(), kTrayBalloonRequestSize);

  EXPECT_EQ(UnitAt(record, kTrayBalloonTitleOffset, 0), u'H');
  EXPECT_EQ(UnitAt(record, kTrayBalloonTitleOffset, 2), 0);
  EXPECT_EQ(UnitAt(record, kTrayBalloonTextOffset, 0), u'更');
  // U+1F3AE less 0x10000 is 0xF3AE; its upper ten bits, 0x3C, give 0xD83C and its lower ten,
  // 0x3AE, give 0xDFAE.
  EXPECT_EQ(UnitAt(record, kTrayBalloonTextOffset, 2), 0xd83c);
  EXPECT_EQ(UnitAt(record, kTrayBalloonTextOffset, 3), 0xdfae);
  EXPECT_EQ(UnitAt(record, kTrayBalloonSoundOffset, 0), u'/');
  // The number is stored with its lowest byte first.
  EXPECT_EQ(record[kTrayBalloonFlashOffset], 0x88);
  EXPECT_EQ(record[kTrayBalloonFlashOffset + 7], 0x11);
}

TEST(TrayBalloonRequestTest, LongTextsAreCutSoTheTerminatorFitsAndPairsStayWhole) {
  TrayBalloonRequest request;
  request.title = std::string(70, 'a');
  // 254 units, then a pair that would take units 254 and 255.
  request.text = std::string(254, 'b') + "\xF0\x9F\x8E\xAE";
  const auto record = EncodeTrayBalloonRequest(request);
  EXPECT_EQ(UnitAt(record, kTrayBalloonTitleOffset, 62), u'a');
  // Of the 70 letters, 63 are kept, in units 0 to 62, and unit 63 ends the text.
  EXPECT_EQ(UnitAt(record, kTrayBalloonTitleOffset, 63), 0);
  EXPECT_EQ(UnitAt(record, kTrayBalloonTextOffset, 253), u'b');
  EXPECT_EQ(UnitAt(record, kTrayBalloonTextOffset, 254), 0) << "no lone high surrogate";
  EXPECT_EQ(UnitAt(record, kTrayBalloonTextOffset, 255), 0);
}

TEST(TrayBalloonRequestTest, IllFormedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\xFFFD");
  // Each refused byte gives a replacement character of its own.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\xFFFD\xFFFD") << "overlong";
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\xFFFD\xFFFD\xFFFD") << "encoded surrogate";
}

// What another program may hand over: fields filled to their end with no
// terminator, a lone surrogate, a record one byte short.
TEST(TrayBalloonRequestTest, DecodingCutsUnterminatedFieldsAndRefusesShortRecords) {
  TrayBalloonRequest sent;
  sent.title = "更新";
  sent.text = "ok \xF0\x9F\x8E\xAE";
  sent.soundPath = "/tmp/a.wav";
  sent.flashWindow = 0x1122334455667788ULL;
  auto record = EncodeTrayBalloonRequest(sent);
  const auto back = DecodeTrayBalloonRequest(record);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->title, sent.title);
  EXPECT_EQ(back->text, sent.text);
  EXPECT_EQ(back->soundPath, sent.soundPath);
  EXPECT_EQ(back->flashWindow, sent.flashWindow);

  const auto fill = [&](size_t offset, size_t units, uint8_t unit) {
    for (size_t k = 0; k < units; ++k) {
      record[offset + 2 * k] = unit;
      record[offset + 2 * k + 1] = 0;
    }
  };
  fill(kTrayBalloonTitleOffset, kTrayBalloonTitleUnits, 'x');
  fill(kTrayBalloonSoundOffset, kTrayBalloonSoundUnits, 'y');
  record[kTrayBalloonTextOffset] = 0x00;
  record[kTrayBalloonTextOffset + 1] = 0xdc;  // a low surrogate alone
  record[kTrayBalloonTextOffset + 2] = 0;
  record[kTrayBalloonTextOffset + 3] = 0;
  const auto cut = DecodeTrayBalloonRequest(record);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->title, std::string(63, 'x'));
  EXPECT_EQ(cut->soundPath, std::string(1023, 'y'));
  EXPECT_EQ(cut->text, "\xEF\xBF\xBD");

  record.resize(kTrayBalloonRequestSize - 1);
  EXPECT_FALSE(DecodeTrayBalloonRequest(record).has_value());
  EXPECT_FALSE(DecodeTrayBalloonRequest({}).has_value());
}

}  // namespace
