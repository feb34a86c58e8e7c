#include "core/startup/pending_updates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/scratch_folder.h"
#include "core/text/json_text.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A file that cannot be opened reads as an empty text, so a missing target shows up as a failed
// comparison and does not stop the test.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A launcher folder with its update folder, a font folder and, beside
// them, a folder nothing may ever write to.
class PendingUpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    places_.launcherFolder = scratch_ / "launcher";
    places_.updateFolder = scratch_ / "launcher/update";
    places_.fontFolder = scratch_ / "fonts";
    // This also makes the launcher folder above it. The font folder is deliberately absent: the
    // font update has to create it, and one test puts a plain file at that path instead.
    fs::create_directories(places_.updateFolder);
    fs::create_directories(scratch_ / "outside");
  }

  std::string Launcher(const std::string& name) { return places_.launcherFolder + "/" + name; }
  std::string Update(const std::string& name) { return places_.updateFolder + "/" + name; }
  std::string Font(const std::string& name) { return places_.fontFolder + "/" + name; }
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as
  // existing.
  bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

  Names ListLeft(std::string_view list) {
    Names names;
    // The marker keeps a missing or unreadable list apart from a readable one that holds no names.
    if (!ReadJsonStringList(Update(std::string(list)), names)) names.push_back("<no list>");
    return names;
  }

  void ExpectNothingOutside() {
    EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
    // A name such as "../evil", taken from the launcher folder, would land here beside it, so an
    // unknown entry at this level means that a name climbed out.
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      const std::string name = entry.path().filename();
      EXPECT_TRUE(name == "launcher" || name == "fonts" || name == "outside") << name;
    }
  }

  coretest::ScratchFolder scratch_;
  UpdatePlaces places_;
};

// No name in the table passes both filters. A WebView name needs something below "cef/" and no "."
// or ".." segment; a font name is a single segment with text before a ".ttf" ending, in upper or
// lower case.
TEST(UpdateNames, OnlyWebViewFilesAndPlainFontNamesPass) {
  const struct {
    const char* name;
    bool cef;
    bool font;
  } cases[] = {
      {"cef/libcef.so", true, false},
      {"cef/locales/zh-TW.pak", true, false},
      {"cef/", false, false},
      {"cef", false, false},
      {"cef/../launcher.exe", false, false},
      {"cef/./x", false, false},
      {"../cef/x", false, false},
      {"/cef/x", false, false},
      {"cefx/a", false, false},
      {"cef\\..\\x", false, false},
      {"resources.zip", false, false},
      {"LomaN.ttf", false, true},
      {"Upper.TTF", false, true},
      {".ttf", false, false},
      {"fonts/LomaN.ttf", false, false},
      {"../LomaN.ttf", false, false},
      {"LomaN.otf", false, false},
      {"a:b.ttf", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCefUpdateName(c.name), c.cef) << c.name;
    EXPECT_EQ(IsFontUpdateName(c.name), c.font) << c.name;
  }
}

TEST_F(PendingUpdatesTest, WebViewFilesMoveIntoPlaceAndRefusedNamesAreDropped) {
  Write(Update("cef/libcef.so"), "lib");
  Write(Update("cef/locales/zh-TW.pak"), "pak");
  Write(Update("evil"), "evil");
  Write(Launcher("cef/libcef.so"), "old lib");
  // The new source is written without an execute bit, so the permission check below holds only if
  // the update keeps or sets that bit.
  chmod(Launcher("cef/libcef.so").c_str(), 0755);
  ASSERT_TRUE(WriteJsonStringList(
      Update("cef_update.txt"),
      {"cef/libcef.so", "cef/locales/zh-TW.pak", "../evil", "cef/../../../outside/evil",
       "/tmp/evil", "launcher.exe", "cef/../update/evil"}));

  ApplyPendingCefUpdate(places_);

  EXPECT_EQ(ReadAll(Launcher("cef/libcef.so")), "lib");
  EXPECT_EQ(fs::status(Launcher("cef/libcef.so")).permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  EXPECT_EQ(ReadAll(Launcher("cef/locales/zh-TW.pak")), "pak");
  EXPECT_FALSE(Exists(Update("cef/libcef.so")));
  EXPECT_FALSE(Exists(Update("cef/locales/zh-TW.pak")));
  EXPECT_TRUE(Exists(Update("evil")));
  // Five of the seven names were refused, yet the list is gone: a refused name is not kept for
  // another try.
  EXPECT_FALSE(Exists(Update("cef_update.txt")));
  ExpectNothingOutside();
}

TEST_F(PendingUpdatesTest, AWebViewNameWhoseCopyFailsStaysForTheNextRun) {
  Write(Update("cef/a.pak"), "a");
  // The name without a source comes first, so the test also shows that one failed copy does not
  // stop the names after it.
  ASSERT_TRUE(WriteJsonStringList(Update("cef_update.txt"), {"cef/missing.pak", "cef/a.pak"}));
  ApplyPendingCefUpdate(places_);
  EXPECT_EQ(ReadAll(Launcher("cef/a.pak")), "a");
  EXPECT_EQ(ListLeft(kCefUpdateList), Names{"cef/missing.pak"});

  // Once the source turns up, the name kept from the first run is enough to finish the move, and
  // the emptied list is removed.
  Write(Update("cef/missing.pak"), "late");
  ApplyPendingCefUpdate(places_);
  EXPECT_EQ(ReadAll(Launcher("cef/missing.pak")), "late");
  EXPECT_FALSE(Exists(Update("cef_update.txt")));
}

TEST_F(PendingUpdatesTest, AFolderLinkInsideTheLauncherFolderLeadsNowhere) {
  fs::create_directories(Launcher("cef"));
  // The listed name has only ordinary segments, so the name filter alone cannot stop it; what
  // matters is this link in the target path. The name is then dropped like a refused one, not kept
  // for a retry.
  fs::create_directory_symlink(scratch_ / "outside", Launcher("cef/linked"));
  Write(Update("cef/linked/x.pak"), "x");
  ASSERT_TRUE(WriteJsonStringList(Update("cef_update.txt"), {"cef/linked/x.pak"}));
  ApplyPendingCefUpdate(places_);
  EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
  EXPECT_FALSE(Exists(Update("cef_update.txt")));
}

TEST_F(PendingUpdatesTest, AbsentOrUnreadableListsChangeNothing) {
  ApplyPendingCefUpdate(places_);
  EXPECT_TRUE(ApplyPendingFontUpdate(places_).empty());
  // One list is cut off in the middle and the other is valid JSON but no array. Both must keep
  // their exact text, as neither yields names to work through.
  Write(Update("cef_update.txt"), "[\"cef/a\",");
  Write(Update("font_update.txt"), "{\"a\": 1}");
  ApplyPendingCefUpdate(places_);
  EXPECT_TRUE(ApplyPendingFontUpdate(places_).empty());
  EXPECT_EQ(ReadAll(Update("cef_update.txt")), "[\"cef/a\",");
  EXPECT_EQ(ReadAll(Update("font_update.txt")), "{\"a\": 1}");
}

TEST_F(PendingUpdatesTest, FontsGoToTheFontFolderAndTheLauncherFolder) {
  Write(Update("LomaN.ttf"), "new loma");
  // This source and the next one exist, so their names leave the list because of their form and
  // not because a copy failed.
  Write(Update("x.otf"), "otf");
  Write(scratch_ / "launcher/update/sub/y.ttf", "y");
  ASSERT_TRUE(WriteJsonStringList(
      Update("font_update.txt"),
      {"LomaN.ttf", "Missing.ttf", "../../outside/z.ttf", "sub/y.ttf", "x.otf"}));

  EXPECT_EQ(ApplyPendingFontUpdate(places_), Names{Font("LomaN.ttf")});

  EXPECT_EQ(ReadAll(Font("LomaN.ttf")), "new loma");
  EXPECT_EQ(ReadAll(Launcher("LomaN.ttf")), "new loma");
  EXPECT_FALSE(Exists(Update("LomaN.ttf")));
  EXPECT_EQ(ListLeft(kFontUpdateList), Names{"Missing.ttf"});
  EXPECT_FALSE(Exists(Font("x.otf")));
  ExpectNothingOutside();
}

TEST_F(PendingUpdatesTest, AFontFolderThatCannotTakeFontsKeepsListAndSources) {
  // With a plain file at this path, the folder can be neither created nor filled, so the first
  // copy of both fonts fails.
  Write(places_.fontFolder, "a file where the font folder should be");
  Write(Update("LomaN.ttf"), "new loma");
  Write(Update("LomaB.ttf"), "new loma bold");
  ASSERT_TRUE(WriteJsonStringList(Update("font_update.txt"), {"LomaN.ttf", "LomaB.ttf"}));
  EXPECT_TRUE(ApplyPendingFontUpdate(places_).empty());
  EXPECT_EQ(ListLeft(kFontUpdateList), (Names{"LomaN.ttf", "LomaB.ttf"}));
  EXPECT_TRUE(Exists(Update("LomaN.ttf")));
  // A font that did not reach the font folder gets no launcher copy either, so the next run starts
  // from the same state.
  EXPECT_FALSE(Exists(Launcher("LomaN.ttf")));
}

TEST_F(PendingUpdatesTest, AFailedSecondCopyKeepsTheSourceButNotTheName) {
  Write(Update("LomaN.ttf"), "new loma");
  fs::create_directories(Launcher("LomaN.ttf"));  // a folder in the way
  ASSERT_TRUE(WriteJsonStringList(Update("font_update.txt"), {"LomaN.ttf"}));
  // The font folder copy alone decides the result: the font is reported as installed and its name
  // leaves the list, although the launcher copy failed.
  EXPECT_EQ(ApplyPendingFontUpdate(places_), Names{Font("LomaN.ttf")});
  EXPECT_TRUE(Exists(Update("LomaN.ttf")));
  EXPECT_FALSE(Exists(Update("font_update.txt")));
}

}  // namespace
