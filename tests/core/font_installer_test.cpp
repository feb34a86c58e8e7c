/*
 * Runs InstallFonts and UninstallFonts against a scratch home, a sandboxed fontconfig setup and a
 * fake key store. An installation puts the font files in the launcher's own font folder, registers
 * each under its registry name, and on success sets the global face names and the anti-aliasing
 * flag. The tests compare files, registered values and these globals after a first start, a
 * repeated one, a waiting update and a failure midway. One test also asks fc-list, in a process of
 * its own, which fonts the user would see.
 */
#include "core/fonts/font_installer.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/fake_key_store.h"
#include "core/fontconfig_sandbox.h"
#include "core/fonts/font_tables.h"
#include "core/fonts/kit_font_faces.h"
#include "core/scoped_env.h"
#include "core/scratch_folder.h"
#include "core/text/json_text.h"
#include "platform/process_launcher.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Bytes(const EmbeddedFont& font) {
  return std::string(reinterpret_cast<const char*>(font.bytes.data()), font.bytes.size());
}

class FontInstallerTest : public ::testing::Test {
 protected:
  // The environment must point into the scratch folder before DefaultFontPlaces is called, since
  // the font folder is derived from it. Called earlier, the tests would work on the real user's
  // fonts.
  void SetUp() override {
    env_.PointHomeAt(scratch_.path());
    env_.Set("XDG_CACHE_HOME", scratch_ / ".cache");
    env_.Set("FONTCONFIG_FILE", coretest::WriteFontconfigSandbox(scratch_.path()));
    places_ = DefaultFontPlaces();
    places_.folders.launcherFolder = scratch_ / "launcher";
    places_.folders.updateFolder = scratch_ / "launcher/update";
    fs::create_directories(places_.folders.updateFolder);
    // Both calls return references to state shared by the whole process, so each test starts and
    // ends with it cleared.
    KitFontFaces() = {};
    TextAntiAlias() = false;
  }
  void TearDown() override {
    KitFontFaces() = {};
    TextAntiAlias() = false;
    // Drops fontconfig's loaded configuration, so that the next test reads the file of its own
    // sandbox and not one from a deleted folder.
    FcFini();
  }

  std::string Font(std::string_view file) {
    return places_.folders.fontFolder + "/" + std::string(file);
  }
  std::string Value(size_t i) {
    return store_.ReadString(std::string(kFontRegistryKey), std::string(FontRegistryNames[i]))
        .value_or("<none>");
  }

  coretest::ScratchFolder scratch_;
  coretest::ScopedEnv env_;
  coretest::FakeKeyStore store_;
  FontPlaces places_;
  CommandLineValues commandLine_;
};

TEST_F(FontInstallerTest, PutsTheFiveFontsInPlaceAndRegistersThem) {
  ASSERT_EQ(places_.folders.fontFolder, scratch_ / ".local/share/fonts/zeb-launcher");
  ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
  for (size_t i = 0; i < kFontCount; ++i) {
    EXPECT_EQ(ReadAll(Font(FontFiles[i])), Bytes(*FindEmbeddedFont(FontResourceIds[i])))
        << FontFiles[i];
    EXPECT_EQ(Value(i), FontFiles[i]);
  }
  // Six slots are filled from two faces: positions 1 and 4 are bold, the others regular. The Loma
  // fonts are installed and registered but named in no slot.
  const std::array<std::string, 6> faces = {"思源黑体 CN Regular", "思源黑体 CN Bold",
                                            "思源黑体 CN Regular", "思源黑体 CN Regular",
                                            "思源黑体 CN Bold",    "思源黑体 CN Regular"};
  EXPECT_EQ(KitFontFaces(), faces);
  EXPECT_TRUE(TextAntiAlias());

  // A second start finds everything in place and writes nothing.
  const int writes = store_.writes;
  ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
  // The count of store writes is unchanged, so values that already match are left alone.
  EXPECT_EQ(store_.writes, writes);
}

TEST_F(FontInstallerTest, PresentFilesStayAndWrongValuesAreCorrected) {
  fs::create_directories(places_.folders.fontFolder);
  std::ofstream(Font("LomaN.ttf")) << "a newer Loma from an update";
  // File and registered value are judged separately: the file on disk is kept although it differs
  // from the embedded font, while the value is corrected.
  store_.values[{std::string(kFontRegistryKey), "Loma (TrueType)"}] = "Other.ttf";
  ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
  EXPECT_EQ(ReadAll(Font("LomaN.ttf")), "a newer Loma from an update");
  EXPECT_EQ(Value(0), "LomaN.ttf");
}

// The user's font folder may hold files of the launcher's names that are
// the user's own: neither the start, nor a font update, nor the removal
// before a hand-over touches them.
TEST_F(FontInstallerTest, TheUsersOwnFontsOfTheLaunchersNamesAreNeverTouched) {
  const fs::path userFonts = scratch_ / ".local/share/fonts";
  fs::create_directories(userFonts);
  std::ofstream(userFonts / "LomaN.ttf") << "the user's own Loma";
  std::ofstream(userFonts / "LomaB.ttf") << "the user's own Loma Bold";
  // The update names only LomaN.ttf, so LomaB.ttf has to come from the embedded font even though
  // the user has a file of that name one folder higher.
  std::ofstream(places_.folders.updateFolder + "/LomaN.ttf") << "new regular";
  ASSERT_TRUE(
      WriteJsonStringList(places_.folders.updateFolder + "/font_update.txt", {"LomaN.ttf"}));

  ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
  EXPECT_EQ(ReadAll(Font("LomaN.ttf")), "new regular");
  EXPECT_TRUE(ReadAll(Font("LomaB.ttf")) == Bytes(*FindEmbeddedFont(FontResourceIds[1])));
  UninstallFonts(&store_, places_);
  EXPECT_FALSE(fs::exists(Font("LomaN.ttf")));
  EXPECT_FALSE(fs::exists(Font("LomaB.ttf")));

  EXPECT_EQ(ReadAll(userFonts / "LomaN.ttf"), "the user's own Loma");
  EXPECT_EQ(ReadAll(userFonts / "LomaB.ttf"), "the user's own Loma Bold");
}

TEST_F(FontInstallerTest, StopsAtTheFirstFontItCannotProvideOrRegister) {
  // Replaces the font lookup so that index 3 fails. Fonts are handled one after another, each
  // placed and registered before the next: index 2 is complete, 3 and 4 have no file, and nothing
  // done earlier is rolled back.
  places_.findFont = [](int id) -> std::optional<EmbeddedFont> {
    if (id == 142) return std::nullopt;  // index 3
    return FindEmbeddedFont(id);
  };
  EXPECT_EQ(InstallFonts(&store_, places_, commandLine_), 0);
  EXPECT_TRUE(fs::exists(Font(FontFiles[2])));
  EXPECT_FALSE(fs::exists(Font(FontFiles[3])));
  EXPECT_FALSE(fs::exists(Font(FontFiles[4])));
  EXPECT_EQ(Value(2), FontFiles[2]);
  EXPECT_EQ(Value(3), "<none>");
  // The global faces and the flag are set only once all fonts are in place, so a failed run leaves
  // them as they were.
  EXPECT_EQ(KitFontFaces(), (std::array<std::string, 6>{}));
  EXPECT_FALSE(TextAntiAlias());

  coretest::FakeKeyStore failing;
  failing.failWrites = true;
  EXPECT_EQ(InstallFonts(&failing, places_, commandLine_), 0);
  // A null store is accepted as an argument and ends in the same result as a store whose writes
  // fail.
  EXPECT_EQ(InstallFonts(nullptr, places_, commandLine_), 0);
}

TEST_F(FontInstallerTest, TextOptionSwitchesAntiAliasing) {
  // Without the option anti-aliasing is on. Once given, only the exact texts "taa" and
  // "text_anti_alias" keep it on; different case or a trailing space turns it off.
  const struct {
    bool given;
    const char* option;
    bool antiAlias;
  } cases[] = {
      {false, "", true},    {true, "taa", true}, {true, "text_anti_alias", true},
      {true, "TAA", false}, {true, "no", false}, {true, "taa ", false},
  };
  for (const auto& c : cases) {
    commandLine_.hasTextOption = c.given;
    commandLine_.textOption = c.option;
    ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
    EXPECT_EQ(TextAntiAlias(), c.antiAlias) << c.option;
  }
}

TEST_F(FontInstallerTest, AppliesAWaitingFontUpdate) {
  std::ofstream(places_.folders.updateFolder + "/LomaB.ttf") << "new bold";
  ASSERT_TRUE(
      WriteJsonStringList(places_.folders.updateFolder + "/font_update.txt", {"LomaB.ttf"}));
  ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
  EXPECT_EQ(ReadAll(Font("LomaB.ttf")), "new bold");
  // The update also leaves a copy in the launcher folder, next to the one in the font folder.
  EXPECT_EQ(ReadAll(places_.folders.launcherFolder + "/LomaB.ttf"), "new bold");
  // The list must be gone afterwards, or the next start would find the same update waiting again.
  EXPECT_FALSE(fs::exists(places_.folders.updateFolder + "/font_update.txt"));
}

TEST_F(FontInstallerTest, InstalledFontsAreListedForTheUserAndUninstallRemovesThem) {
  ASSERT_EQ(InstallFonts(&store_, places_, commandLine_), 1);
  // Uninstalling may remove only the launcher's own names, so this extra file in the same folder
  // has to survive.
  std::ofstream(Font("Mine.ttf")) << "the user's own file";
  const auto listed = [this] {
    const std::string out = scratch_ / "fc-list.txt";
    // With sh -c the argument after the script becomes $0, so the output path needs no escaping
    // inside the script text. Reaping is left to the caller because the exit status is collected
    // below.
    const ProcessStart start =
        StartProcess("/bin/sh", {"-c", "fc-list : file > \"$0\"", out}, "", ChildReaping::Caller);
    EXPECT_TRUE(start.ok());
    EXPECT_EQ(WaitForProcessExit(start.pid, 60s), 0);
    return ReadAll(out);
  };
  const std::string before = listed();
  for (const std::string_view file : FontFiles) {
    // fc-list prints a colon after the path, so searching with it matches the full file name and
    // not just the start of a longer one.
    EXPECT_NE(before.find(Font(file) + ":"), std::string::npos) << file;
  }

  UninstallFonts(&store_, places_);
  for (size_t i = 0; i < kFontCount; ++i) {
    EXPECT_FALSE(fs::exists(Font(FontFiles[i])));
    EXPECT_EQ(Value(i), "<none>");
  }
  EXPECT_TRUE(fs::exists(Font("Mine.ttf")));
  // Mine.ttf is still in the folder but holds plain text, so fontconfig does not list it and no
  // path below the folder may appear.
  EXPECT_EQ(listed().find(places_.folders.fontFolder + "/"), std::string::npos);
}

}  // namespace
