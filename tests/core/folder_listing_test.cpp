/*
 * Lists a small tree with ListFilesRecursive and ListSubfolders and checks order, exclusions,
 * links and the returned counts. The fixture builds the tree out of alphabetical order and adds
 * one link to a folder outside and one to a file. Results are absolute paths for files and bare
 * names for subfolders, and -1 stands for a folder that cannot be listed.
 */
#include "core/files/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream(path) << "x";
}

// root: a.txt b.txt cache/x.txt link_dir->outside link_file->a.txt
//       sub1/{y.txt cache/c.txt deep/d.txt} sub2/{cache z.txt}
class FolderListing : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_ / "root";
    for (const char* name : {"b.txt", "a.txt", "cache/x.txt", "sub2/z.txt", "sub2/cache",
                             "sub1/y.txt", "sub1/cache/c.txt", "sub1/deep/d.txt"}) {
      Touch(root_ + "/" + name);
    }
    Touch(scratch_ / "outside/secret.txt");
    fs::create_directory_symlink(scratch_ / "outside", root_ + "/link_dir");
    fs::create_symlink("a.txt", root_ + "/link_file");
  }

  coretest::ScratchFolder scratch_;
  std::string root_;
};

TEST_F(FolderListing, OwnFilesFirstThenSubfoldersDepthFirstWithoutLinksOrExcluded) {
  std::vector<std::string> files = {"kept"};
  // A trailing "/" on the folder gives no doubled separator.
  EXPECT_EQ(ListFilesRecursive(root_ + "/", files, {"cache"}), 9);
  const std::string r = root_ + "/";
  EXPECT_EQ(files,
            (std::vector<std::string>{"kept", r + "a.txt", r + "b.txt", r + "link_dir",
                                      r + "link_file", r + "sub1/y.txt", r + "sub1/deep/d.txt",
                                      r + "sub2/cache", r + "sub2/z.txt"}));
}

TEST_F(FolderListing, NoExclusionsListsEveryFolder) {
  std::vector<std::string> files;
  EXPECT_EQ(ListFilesRecursive(root_, files, {}), 10);
  EXPECT_EQ(files[4], root_ + "/cache/x.txt");
  EXPECT_EQ(files[6], root_ + "/sub1/cache/c.txt");
}

TEST_F(FolderListing, MissingOrUnreadableFolderLeavesTheList) {
  std::vector<std::string> files = {"kept"};
  EXPECT_EQ(ListFilesRecursive(scratch_ / "missing", files, {}), -1);
  EXPECT_EQ(ListFilesRecursive(root_ + "/a.txt", files, {}), -1);
  EXPECT_EQ(files, std::vector<std::string>{"kept"});
}

TEST_F(FolderListing, SubfoldersAreRealFoldersOnly) {
  std::vector<std::string> names = {"stale"};
  EXPECT_EQ(ListSubfolders(root_, names), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"cache", "sub1", "sub2"}));
  // Unlike the recursive listing, this one replaces the list, and a failure leaves it empty.
  EXPECT_EQ(ListSubfolders(scratch_ / "missing", names), -1);
  EXPECT_TRUE(names.empty());
}

}  // namespace
