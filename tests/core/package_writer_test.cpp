/*
 * Checks that PackFolder's output does not depend on the listing order, dates or modes of the
 * files it packs. The built-in package is unpacked to disk, packed again and compared by digest
 * with the bytes it came from; further tests cover which files are taken and what a failure leaves
 * behind.
 */
#include "core/skin/package_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_read.h"
#include "core/files/md5.h"
#include "core/skin/builtin_package.h"
#include "core/skin/zip_archive.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A failed read gives an empty text, which can never equal a real digest, so the comparisons below
// fail too.
std::string FileMd5(const std::string& path) {
  std::string md5;
  int64_t size = 0;
  return FileMd5Hex(path, md5, size) ? md5 : std::string();
}

TEST(PackFolder, TheSameTreeAlwaysGivesTheBuiltInPackageBytes) {
  coretest::ScratchFolder folder;
  const auto builtin = ZipArchive::OpenMemory(BuiltinPackage());
  ASSERT_NE(builtin, nullptr);
  std::vector<std::string> names = builtin->Names();
  // An empty list would count as sorted and leave nothing to pack.
  ASSERT_FALSE(names.empty());
  // Directory listing order differs between file systems; byte order does not.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // Written back in reverse order with other dates, so neither the order
  // the folder lists them in nor their times can reach the package.
  std::reverse(names.begin(), names.end());
  int age = 0;
  for (const std::string& name : names) {
    std::string bytes;
    ASSERT_TRUE(builtin->Read(name, bytes)) << name;
    const fs::path target = fs::path(folder.path()) / "tree" / name;
    fs::create_directories(target.parent_path());
    FILE* file = std::fopen(target.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // The braces are evaluated left to right, so both times use the raised age: the first file
    // gets 1000003600 twice, the next an hour later.
    const utimbuf times{1000000000 + ++age * 3600, 1000000000 + age * 3600};
    utime(target.c_str(), &times);
    // Modes alternate too, so a mode that reached the package would show.
    chmod(target.c_str(), age % 2 == 0 ? 0600 : 0644);
  }

  std::string error;
  // The second argument goes in front of each entry name, restoring the resources/ part that paths
  // below the packed folder lack.
  ASSERT_TRUE(PackFolder(folder / "tree/resources", "resources", folder / "one.zip", error))
      << error;
  ASSERT_TRUE(PackFolder(folder / "tree/resources", "resources", folder / "two.zip", error))
      << error;
  const std::string builtinMd5 = Md5Hex(BuiltinPackage().data(), BuiltinPackage().size());
  EXPECT_EQ(FileMd5(folder / "one.zip"), builtinMd5);
  EXPECT_EQ(FileMd5(folder / "two.zip"), builtinMd5);
}

TEST(PackFolder, TakesRegularFilesOnlyAndNothingHidden) {
  coretest::ScratchFolder folder;
  const fs::path tree = fs::path(folder.path()) / "tree";
  fs::create_directories(tree / "b" / ".cache");
  fs::create_directories(tree / ".git");
  fs::create_directories(tree / "empty");
  // Each file holds its own relative name, so the text read back shows which file it came from.
  for (const char* name : {"b/z.txt", "a.txt", ".hidden", ".git/config", "b/.cache/x"}) {
    FILE* file = std::fopen((tree / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(name, file);
    std::fclose(file);
  }
  fs::create_symlink(tree / "a.txt", tree / "link.txt");

  std::string error;
  ASSERT_TRUE(PackFolder(tree.string(), "pkg", folder / "out.zip", error)) << error;
  const auto archive = ZipArchive::OpenFile(folder / "out.zip");
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->Names(), (std::vector<std::string>{"pkg/a.txt", "pkg/b/z.txt"}));
  std::string bytes;
  // Entry names are found whatever their case.
  ASSERT_TRUE(archive->Read("PKG/B/Z.TXT", bytes));
  EXPECT_EQ(bytes, "b/z.txt");
}

TEST(PackFolder, AMissingFolderFailsWithoutAnOutput) {
  coretest::ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(PackFolder(folder / "missing", "resources", folder / "out.zip", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(folder / "out.zip"));
  EXPECT_FALSE(fs::exists(folder / "out.zip.part"));
}

}  // namespace
