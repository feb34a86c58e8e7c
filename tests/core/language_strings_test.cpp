/*
 * Checks how the shared table of language strings is filled and read. A set of parse cases goes
 * through both the memory reader and the disk reader, and later tests cover where the two differ,
 * failed loads, overrides, escaped line breaks and reads during a load. The tests share one
 * LanguageStrings instance, so each loads a text of its own before it looks anything up.
 */
#include "core/language/language_strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/language/language_lookup.h"
#include "skin_test_folder.h"

namespace {

using coretest::SkinTestFolder;

// A key in absent passes when GetString gives an empty string. An unknown key gives the same
// answer, so a case does not tell a dropped line from one stored with an empty text.
struct ParseCase {
  const char* name;
  std::string file;
  std::map<std::string, std::string> present;
  std::vector<std::string> absent;
};

// Both readers must give the same table for every ordinary file.
const std::vector<ParseCase>& ParseCases() {
  // Where a bad line has good neighbours, the case also shows that only that line is lost: "a=b=c"
  // goes, "ok=1" stays. In the byte-order mark case the escape \xBF ends before k because k is no
  // hex digit; a key starting with a to f would be swallowed by the escape.
  static const std::vector<ParseCase> cases = {
      {"doubled equals count as one", "a==b\n", {{"a", "b"}}, {}},
      {"a second equals drops the line", "a=b=c\nok=1\n", {{"ok", "1"}}, {"a"}},
      {"nothing after equals drops the line", "a=\nb =  \n", {}, {"a", "b"}},
      {"a key holding ; is a comment",
       "; Section=x\nk;2=y\n;k3=z\n",
       {},
       {"; Section", "k;2", ";k3"}},
      {"blanks and tabs around both pieces", " \tkey \t=\t a  b \t\n", {{"key", "a  b"}}, {}},
      {"CR LF line ends", "k1=v1\r\nk2 = v2\r\n", {{"k1", "v1"}, {"k2", "v2"}}, {}},
      {"a byte-order mark stays part of the first key",
       "\xEF\xBB\xBFk=v\nk2=v2\n",
       {{"\xEF\xBB\xBFk", "v"}, {"k2", "v2"}},
       {"k"}},
      {"a later key replaces an earlier one", "k=1\nk=2\n", {{"k", "2"}}, {}},
      {"no final line feed", "k=last", {{"k", "last"}}, {}},
      {"UTF-8 texts unchanged",
       "STRING_X = 下載速度：%ls/S\n",
       {{"STRING_X", "下載速度：%ls/S"}},
       {}},
  };
  return cases;
}

// Reads whatever was loaded last, so the load must come just before the call. The reader name only
// labels a failure.
void ExpectTable(const ParseCase& c, const char* reader) {
  const LanguageStrings& strings = LanguageStrings::GetInstance();
  for (const auto& [key, text] : c.present) {
    EXPECT_EQ(strings.GetString(key), text) << c.name << " (" << reader << ") key " << key;
  }
  for (const std::string& key : c.absent) {
    EXPECT_EQ(strings.GetString(key), "") << c.name << " (" << reader << ") key " << key;
  }
}

using LanguageFileParsing = SkinTestFolder;

TEST_F(LanguageFileParsing, MemoryAndDiskGiveTheSameTable) {
  LanguageStrings& strings = LanguageStrings::GetInstance();
  // Nothing clears the table between cases, so each load must replace the old one completely. The
  // first case stores "a", and the second expects "a" to be gone.
  for (const ParseCase& c : ParseCases()) {
    EXPECT_TRUE(strings.LoadFromMemory(c.file));
    ExpectTable(c, "memory");
    WriteFile("lang.ini", c.file);
    EXPECT_TRUE(strings.LoadFromFile("lang.ini"));
    ExpectTable(c, "disk");
  }
}

TEST_F(LanguageFileParsing, ALongLineIsWholeFromMemoryButCutIntoLinesFromDisk) {
  // 4095 bytes fill the disk reader's line, so "b=c" starts a line of its own.
  const std::string longLine = "a=" + std::string(4093, 'x') + "b=c";
  // "a=" and 4093 letters make 4095 bytes, and "b=c" brings the line to 4098. The short line after
  // it shows that both readers find the next line start again.
  const std::string file = longLine + "\nz=1\n";
  LanguageStrings& strings = LanguageStrings::GetInstance();

  strings.LoadFromMemory(file);
  EXPECT_EQ(Text("a"), "");  // the whole line holds a second "="
  EXPECT_EQ(Text("b"), "");
  EXPECT_EQ(Text("z"), "1");

  WriteFile("long.ini", file);
  strings.LoadFromFile("long.ini");
  EXPECT_EQ(Text("a"), std::string(4093, 'x'));
  EXPECT_EQ(Text("b"), "c");
  EXPECT_EQ(Text("z"), "1");

  // 20000 bytes with a single "=" and no line feed: the memory reader has no limit near 4095.
  const std::string longText(20000, 'y');
  strings.LoadFromMemory("k=" + longText);
  EXPECT_EQ(Text("k"), longText);
}

TEST_F(LanguageFileParsing, AFileThatCannotBeReadEmptiesTheTable) {
  LanguageStrings& strings = LanguageStrings::GetInstance();
  strings.LoadFromMemory("k=v\n");
  // With both a text and an override in place, the empty answer below shows that neither survives
  // a failed load.
  strings.SetOverrides({{"k", "o"}});
  EXPECT_FALSE(strings.LoadFromFile("missing.ini"));
  EXPECT_EQ(Text("k"), "");

  strings.LoadFromMemory("k=v\n");
  // On POSIX systems a folder can often be opened for reading and fails only at the first read, so
  // this is a different failure from a missing file.
  std::filesystem::create_directory("folder.ini");
  EXPECT_FALSE(strings.LoadFromFile("folder.ini"));
  EXPECT_EQ(Text("k"), "");
}

using LanguageLookups = SkinTestFolder;

TEST_F(LanguageLookups, MissingEmptyAndOverriddenKeys) {
  LanguageStrings& strings = LanguageStrings::GetInstance();
  strings.LoadFromMemory("TITLE=Emberfall\nOTHER=text\n");
  strings.SetOverrides({{"TITLE", "first"}, {"ONLY_OVERRIDE", "x"}, {"TITLE", "餘燼降臨"}});

  EXPECT_EQ(Text("TITLE"), "餘燼降臨");  // the later pair wins
  EXPECT_EQ(Text("OTHER"), "text");
  EXPECT_EQ(Text("ONLY_OVERRIDE"), "");  // overrides only replace known keys
  EXPECT_EQ(Text("MISSING"), "");
  EXPECT_EQ(Text(""), "");

  // Later overrides keep the earlier ones; a language load drops them all.
  strings.SetOverrides({{"OTHER", "changed"}});
  EXPECT_EQ(Text("TITLE"), "餘燼降臨");
  EXPECT_EQ(Text("OTHER"), "changed");
  // The file gives TITLE its first text again, so an override that outlived the load would show up
  // as the other title.
  strings.LoadFromMemory("TITLE=Emberfall\n");
  EXPECT_EQ(Text("TITLE"), "Emberfall");

  strings.Clear();
  EXPECT_EQ(Text("TITLE"), "");
}

TEST_F(LanguageLookups, EscapedLineBreaksBecomeRealOnes) {
  LanguageStrings& strings = LanguageStrings::GetInstance();
  // A doubled backslash in the source puts a real backslash and a letter into the file, while a
  // single \n ends the line. PLAIN holds a \t escape and a lone backslash at its end, and both
  // must come back untouched.
  strings.LoadFromMemory("TWO=first\\r\\nsecond\nLF=a\\nb\nPLAIN=a\\tb\\\nO=x\n");
  // Override texts go through the same conversion as texts from the file.
  strings.SetOverrides({{"O", "over\\nride"}});

  EXPECT_EQ(Text("TWO"), "first\r\nsecond");
  EXPECT_EQ(Text("LF"), "a\nb");
  EXPECT_EQ(Text("PLAIN"), "a\\tb\\");
  EXPECT_EQ(Text("O"), "over\nride");
  EXPECT_EQ(strings.GetStringUtf8("TWO"), "first\r\nsecond");
}

TEST_F(LanguageLookups, CoreCodeReadsThroughTheInstalledLookup) {
  // The lookup is shared by the whole process, so it is copied here and put back at the end. The
  // checks between use EXPECT, which does not leave the test early and skip that step.
  const LanguageLookup saved = LanguageTextLookup();
  InstallLanguageStringsLookup();
  LanguageStrings::GetInstance().LoadFromMemory("STRING_CONFIRM=確認\n");
  EXPECT_EQ(LanguageText("STRING_CONFIRM"), "確認");
  EXPECT_EQ(LanguageText("STRING_MISSING"), "");
  LanguageTextLookup() = saved;
}

TEST_F(LanguageLookups, AReaderNeverSeesAHalfLoadedTable) {
  LanguageStrings& strings = LanguageStrings::GetInstance();
  std::string first;
  std::string second;
  // K199 is the last line of both files. If a load filled the visible table line by line, the
  // reader would find K199 empty for most of that load.
  for (int i = 0; i < 200; ++i) {
    first += "K" + std::to_string(i) + "=one\n";
    second += "K" + std::to_string(i) + "=two\n";
  }
  strings.LoadFromMemory(first);
  std::atomic<bool> done{false};
  std::atomic<int> missing{0};
  // The reader only counts bad answers, and the count is checked after join, when no thread can
  // still change it.
  std::thread reader([&] {
    while (!done.load()) {
      const std::string text = strings.GetString("K199");
      if (text != "one" && text != "two") missing.fetch_add(1);
    }
  });
  // Even rounds load "two" and odd rounds "one", so the table really changes each time and both
  // answers are valid.
  for (int i = 0; i < 300; ++i) strings.LoadFromMemory(i % 2 == 0 ? second : first);
  done.store(true);
  reader.join();
  EXPECT_EQ(missing.load(), 0);
}

}  // namespace
