#include "core/skin/skin_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/skin/builtin_package.h"
#include "core/skin/package_writer.h"
#include "core/skin/resource_store.h"
#include "core/skin/zip_archive.h"
#include "skin_test_folder.h"

namespace {

constexpr const char* kChannelConfig = "resources/themes/default/common_config_CHANNEL_TW.json";

class SkinPackage : public coretest::SkinTestFolder {
 protected:
  // A package whose one entry tells it apart from the built-in one.
  std::string MakePackage(const std::string& marker) {
    // The marker is also part of the folder and ZIP names, so two packages made in one test, such
    // as "old" and "new", never mix their files.
    const std::string source = "package_source_" + marker;
    WriteFile(source + "/marker.txt", marker);
    std::string error;
    const std::string zip = source + ".zip";
    EXPECT_TRUE(PackFolder(source, "resources", zip, error)) << error;
    return FileBytes(zip);
  }

  static std::string OpenMarker() {
    std::string marker;
    return ReadPackageEntry("resources/marker.txt", marker) ? marker : "<none>";
  }

  static bool BuiltinIsOpen() {
    // A missing marker alone would also fit the case where no package is open, so an entry of the
    // built-in package must be found as well.
    return OpenMarker() == "<none>" && PackageHasEntry(kChannelConfig);
  }
};

TEST_F(SkinPackage, WithoutAReplacementTheBuiltInPackageOpens) {
  LoadSkinPackage();
  EXPECT_TRUE(BuiltinIsOpen());
  EXPECT_FALSE(std::filesystem::exists(kReplacementPackageCopy));
}

TEST_F(SkinPackage, AReplacementIsOpenedThroughItsCopy) {
  const std::string package = MakePackage("first");
  WriteFile("resources.zip", package);
  std::filesystem::create_directory("update");
  // The stale copy must be overwritten; if it were opened as it stands, no marker could be read
  // from it.
  WriteFile(kReplacementPackageCopy, "an older copy");

  LoadSkinPackage();
  EXPECT_EQ(OpenMarker(), "first");
  EXPECT_EQ(FileBytes(kReplacementPackageCopy), package);
  // A replacement takes the place of the whole built-in package: entries it lacks are not looked
  // up there.
  EXPECT_FALSE(PackageHasEntry(kChannelConfig));

  // Deleting the replacement does not pull the open package away.
  std::filesystem::remove("resources.zip");
  EXPECT_EQ(OpenMarker(), "first");
}

TEST_F(SkinPackage, AMissingUpdateFolderIsCreatedForTheCopy) {
  WriteFile("resources.zip", MakePackage("no-folder"));
  ASSERT_FALSE(std::filesystem::exists("update"));
  LoadSkinPackage();
  EXPECT_EQ(OpenMarker(), "no-folder");
  EXPECT_TRUE(std::filesystem::is_regular_file(kReplacementPackageCopy));
}

TEST_F(SkinPackage, ACopyThatCannotBeWrittenFallsBackToTheBuiltInPackage) {
  WriteFile("resources.zip", MakePackage("blocked"));
  // A regular file with the folder's name keeps the folder from being created, so the copy has
  // nowhere to go although the replacement itself is valid.
  WriteFile("update", "a file where the folder belongs");
  LoadSkinPackage();
  EXPECT_TRUE(BuiltinIsOpen());
}

TEST_F(SkinPackage, ADamagedReplacementFallsBackToTheBuiltInPackage) {
  const std::string valid = MakePackage("damaged");
  // The entry's data starts after the 30-byte local header and its name.
  std::string corrupt = valid;
  // The name has 20 characters, so this changes byte 30 + 20 + 1 = 51, the second byte of the
  // data. Headers and directory stay intact, and only a check of the entry's content can notice
  // it.
  corrupt[30 + std::string("resources/marker.txt").size() + 1] ^= 0x5a;
  // Half a ZIP has lost the directory at its end, while the altered one still has it; both must be
  // refused at load time, not at the first read.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not a ZIP", "not a zip archive at all"},
      {"empty", ""},
      {"cut short", valid.substr(0, valid.size() / 2)},
      {"entry data altered", corrupt},
  };
  for (const auto& c : cases) {
    WriteFile("resources.zip", c.bytes);
    LoadSkinPackage();
    EXPECT_TRUE(BuiltinIsOpen()) << c.name;
  }
}

TEST_F(SkinPackage, ReloadingFollowsAReplacedOrRemovedReplacement) {
  WriteFile("resources.zip", MakePackage("old"));
  LoadSkinPackage();
  ASSERT_EQ(OpenMarker(), "old");

  WriteFile("resources.zip", MakePackage("new"));
  LoadSkinPackage();
  EXPECT_EQ(OpenMarker(), "new");

  // Only the replacement goes; the test leaves the copy from the last load alone, and that copy
  // must not be opened in its place.
  std::filesystem::remove("resources.zip");
  LoadSkinPackage();
  EXPECT_TRUE(BuiltinIsOpen());
}

using ResourceReads = SkinPackage;

TEST_F(ResourceReads, PackageFirstThenDiskWithNamesComparedWithoutCase) {
  WriteFile("src/themes/default/Main/Skin.XML", "from the package");
  std::string error;
  // Packing under "resources" straight into resources.zip gives the entry
  // resources/themes/default/Main/Skin.XML, which differs from the disk file below only in case
  // and content.
  ASSERT_TRUE(PackFolder("src", "resources", "resources.zip", error)) << error;
  WriteFile("resources/themes/default/main/skin.xml", "from disk");
  WriteFile("resources/themes/default/menu/only_on_disk.png", "disk image");
  LoadSkinPackage();

  std::string bytes;
  ASSERT_TRUE(GetResFileData("main/skin.xml", bytes));
  EXPECT_EQ(bytes, "from the package");
  // The name is cleaned to menu/only_on_disk.png and put behind the resource path that the fixture
  // set. The package lacks it, so the disk answers.
  ASSERT_TRUE(GetResFileData("main\\..\\menu\\.\\only_on_disk.png", bytes));
  EXPECT_EQ(bytes, "disk image");
  EXPECT_TRUE(PackageHasEntry("RESOURCES/themes//default/main/skin.xml"));
  // ReadPackageEntry looks in the package alone; the fallback to disk belongs to GetResFileData.
  EXPECT_FALSE(ReadPackageEntry("resources/themes/default/menu/only_on_disk.png", bytes));
  EXPECT_FALSE(GetResFileData("main/missing.xml", bytes));

  SetResourcePath("resources\\themes\\default");
  EXPECT_EQ(ResourcePath(), "resources/themes/default/");

  // With no package open, the same name now reaches the disk file that the package had hidden.
  CloseResZip();
  ASSERT_TRUE(GetResFileData("main/skin.xml", bytes));
  EXPECT_EQ(bytes, "from disk");
}

TEST(ResourcePaths, AreNormalizedBeforeUse) {
  const struct {
    const char* path;
    const char* normal;
  } cases[] = {
      {"resources/themes/default/main/../menu/a.png", "resources/themes/default/menu/a.png"},
      {"resources\\lang\\zh_TW.ini", "resources/lang/zh_TW.ini"},
      {"./resources//lang/./en.ini", "resources/lang/en.ini"},
      {"../outside/x", "../outside/x"},
      {"a/b/../../../c", "../c"},
      {"/abs/path", "/abs/path"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeResourcePath(c.path), c.normal) << c.path;
}

}  // namespace
