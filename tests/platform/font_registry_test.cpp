/*
 * Runs the font functions against the real fontconfig library, with home, cache and configuration
 * moved to a scratch folder. The tests write built-in fonts out as files, let the code under test
 * register them, and then ask fontconfig what it knows, through its application font set or a
 * family match. fontconfig keeps its current configuration for the whole process, so the
 * environment must be set before a test's first fontconfig call, and FcFini must drop that state
 * before the next test.
 */
#include "platform/font_registry.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/fontconfig_sandbox.h"
#include "core/scoped_env.h"
#include "core/scratch_folder.h"
#include "platform/embedded_fonts.h"

namespace {

namespace fs = std::filesystem;

// fontconfig reads the user's folders when it starts, so each test starts
// it afresh under a scratch home and ends it again.
class FontRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.PointHomeAt(scratch_.path());
    env_.Set("XDG_CACHE_HOME", scratch_ / ".cache");
    env_.Set("FONTCONFIG_FILE", coretest::WriteFontconfigSandbox(scratch_.path()));
  }
  void TearDown() override { FcFini(); }

  void WriteEmbedded(int id, const std::string& path) {
    const std::optional<EmbeddedFont> font = FindEmbeddedFont(id);
    ASSERT_TRUE(font.has_value());
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(font->bytes.data()),
               static_cast<std::streamsize>(font->bytes.size()));
  }

  // The family and style fontconfig picks for a family name.
  std::string Match(const std::string& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcFontMatch expects both substitutions to have run: this one applies the configuration's
    // rules, aliases included, and the next fills in whatever the request leaves open. Null stands
    // for the current configuration.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string text;
    FcChar8* value = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
      // The string belongs to match, so it is copied before match is destroyed. Without any match
      // the text stays empty.
      text = reinterpret_cast<const char*>(value);
    }
    if (match != nullptr && FcPatternGetString(match, FC_STYLE, 0, &value) == FcResultMatch) {
      text += std::string(" / ") + reinterpret_cast<const char*>(value);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return text;
  }

  // Declared before env_, so the folder outlives the settings that point into it.
  coretest::ScratchFolder scratch_;
  coretest::ScopedEnv env_;
};

TEST_F(FontRegistryTest, UserFontFolderFollowsTheDataHome) {
  EXPECT_EQ(UserFontFolder(), scratch_ / ".local/share/fonts");
  // Without the variable the XDG default applies, .local/share below the home, so the answer must
  // not change.
  env_.Unset("XDG_DATA_HOME");
  EXPECT_EQ(UserFontFolder(), scratch_ / ".local/share/fonts");
  env_.Set("XDG_DATA_HOME", "/srv/data");
  EXPECT_EQ(UserFontFolder(), "/srv/data/fonts");
}

TEST_F(FontRegistryTest, BuiltInFontsAreRealFontsOfTheirFamilies) {
  for (const int id : {138, 139, 142, 143, 144}) {
    const std::optional<EmbeddedFont> font = FindEmbeddedFont(id);
    ASSERT_TRUE(font.has_value()) << id;
    const std::string path = scratch_ / ("f" + std::to_string(id) + ".ttf");
    WriteEmbedded(id, path);
    FcBlanks* blanks = nullptr;
    int count = 0;
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, blanks, &count);
    ASSERT_NE(pattern, nullptr) << id;
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(pattern, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), font->family) << id;
    FcPatternDestroy(pattern);
  }
  // An id between the used ones must give nothing, not a neighbouring font.
  EXPECT_FALSE(FindEmbeddedFont(140).has_value());
}

TEST_F(FontRegistryTest, AddedFilesJoinTheProcessFontSet) {
  // The file lies outside the user font folder, so fontconfig can only know it by its being added.
  const std::string font = scratch_ / "elsewhere/LomaB.ttf";
  WriteEmbedded(139, font);
  std::ofstream(scratch_ / "junk.ttf") << "not a font";
  EXPECT_TRUE(AddFontFileToProcess(font));
  EXPECT_FALSE(AddFontFileToProcess(scratch_ / "junk.ttf"));

  // The application set is kept apart from the system's fonts, so an installed copy of Loma cannot
  // make this pass.
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  ASSERT_NE(set, nullptr);
  bool found = false;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
      found = found || font == reinterpret_cast<const char*>(file);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(FontRegistryTest, AliasesAnswerTheLauncherFamilyNames) {
  WriteEmbedded(138, scratch_ / ".local/share/fonts/LomaN.ttf");
  WriteEmbedded(139, scratch_ / ".local/share/fonts/LomaB.ttf");
  ASSERT_TRUE(AddFontFamilyAliases(
      {{"Loma Bold", "Loma", true}, {"思源黑体 CN Regular", "Droid Sans Fallback", false}}));
  EXPECT_EQ(Match("Loma Bold"), "Loma / Bold");
  // The alias for "Loma Bold" must not make plain Loma bold as well.
  EXPECT_EQ(Match("Loma"), "Loma / Regular");
  // "Droid Sans Fallback" has 19 characters, so the cut drops the style that Match appends.
  EXPECT_EQ(Match("思源黑体 CN Regular").substr(0, 19), "Droid Sans Fallback");
  // An unknown family must not end up at an alias target.
  EXPECT_EQ(Match("No Such Family At All").find("Loma"), std::string::npos);
}

}  // namespace
