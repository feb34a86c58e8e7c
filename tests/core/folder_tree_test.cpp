/*
 * Covers creating, testing and deleting folder trees on the real file system. Creation is checked
 * through DirectoryExists, because its return value does not tell whether the folders were made.
 * Deletion is checked for what must go and for what must stay: files behind links, a plain file
 * given as the folder, and the folders above an entry that cannot be removed. PinnedFile provides
 * such an entry for the length of one test.
 */
#include "core/files/folder_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as "plain" has an empty parent, and there is no folder to create for it.
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream(path) << "x";
}

TEST(CreateDirectoryTree, CreatesEveryLevelAndIgnoresFailures) {
  coretest::ScratchFolder scratch;
  scratch.EnterAsWorkingFolder();
  EXPECT_TRUE(CreateDirectoryTree("./update/predownload/1_2_3"));
  EXPECT_TRUE(DirectoryExists("./update"));
  EXPECT_TRUE(DirectoryExists("update/predownload/1_2_3"));
  EXPECT_TRUE(CreateDirectoryTree("./update/predownload/"));  // exists already

  Touch("plain");
  EXPECT_TRUE(CreateDirectoryTree("plain/below"));  // fails quietly
  EXPECT_FALSE(DirectoryExists("plain/below"));
  // The path exists, but as a file, so existence alone is not enough for DirectoryExists.
  EXPECT_FALSE(DirectoryExists("plain"));
  // An empty path is the one case here that returns false; even the failed creation above returned
  // true.
  EXPECT_FALSE(CreateDirectoryTree(""));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST(DeleteDirectoryTree, DeletesReadOnlyFilesButNothingBehindLinks) {
  coretest::ScratchFolder scratch;
  const std::string tree = scratch / "tree";
  Touch(tree + "/a/readonly.bin");
  fs::permissions(tree + "/a/readonly.bin", fs::perms::owner_read);
  Touch(tree + "/a/b/c/deep.txt");
  Touch(scratch / "outside/keep.txt");
  fs::create_directory_symlink(scratch / "outside", tree + "/a/link_dir");
  fs::create_symlink(scratch / "outside/keep.txt", tree + "/link_file");

  DeleteDirectoryTree(tree + "/");
  // symlink_status looks at the entry itself, so a link left dangling would still count as
  // present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(scratch / "outside/keep.txt"));
}

TEST(DeleteDirectoryTree, LinkGivenAsTheFolderIsRemovedAsALink) {
  coretest::ScratchFolder scratch;
  Touch(scratch / "target/keep.txt");
  fs::create_directory_symlink(scratch / "target", scratch / "link");
  // With the trailing slash the system resolves the path to the target folder, so the slash must
  // not reach the calls that inspect and remove the link.
  DeleteDirectoryTree(scratch / "link/");
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "link")));
  EXPECT_TRUE(fs::exists(scratch / "target/keep.txt"));
}

// Makes one file undeletable: immutable as root (permissions do not stop
// root), a read-only folder otherwise. Undone on destruction.
class PinnedFile {
 public:
  explicit PinnedFile(const std::string& path) : path_(path) {
    // Not every file system supports these flags. If reading or setting them fails, pinned_ stays
    // false and the test skips itself.
    if (geteuid() == 0) {
      const int fd = open(path.c_str(), O_RDONLY);
      int flags = 0;
      if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        // The flags are read first and written back with one bit added, so the file's other
        // attributes survive.
        flags |= FS_IMMUTABLE_FL;
        immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      }
      if (fd >= 0) close(fd);
      pinned_ = immutable_;
    } else {
      folder_ = fs::path(path).parent_path().string();
      // Removing a file needs write permission on its folder, not on the file, so the folder
      // becomes 0500.
      fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
      pinned_ = true;
    }
  }
  // Undoing the pin lets the scratch folder be cleaned up. In the test the pin is declared after
  // the scratch folder and is therefore destroyed before it.
  ~PinnedFile() {
    if (immutable_) {
      const int fd = open(path_.c_str(), O_RDONLY);
      int flags = 0;
      if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) close(fd);
    }
    if (!folder_.empty()) fs::permissions(folder_, fs::perms::owner_all);
  }
  bool pinned() const { return pinned_; }

 private:
  std::string path_;
  std::string folder_;
  bool immutable_ = false;
  bool pinned_ = false;
};

TEST(DeleteDirectoryTree, KeepsFoldersAboveAnEntryThatStays) {
  coretest::ScratchFolder scratch;
  const std::string tree = scratch / "tree";
  Touch(tree + "/held/in_use.dll");
  Touch(tree + "/held_sibling.txt");
  Touch(tree + "/other/gone.txt");
  PinnedFile pin(tree + "/held/in_use.dll");
  if (!pin.pinned()) GTEST_SKIP() << "cannot make a file undeletable here";

  DeleteDirectoryTree(tree);
  EXPECT_TRUE(fs::exists(tree + "/held/in_use.dll"));
  // Deletion carries on after the entry that failed, so the siblings of the held folder are gone
  // while tree and tree/held stay.
  EXPECT_FALSE(fs::exists(tree + "/held_sibling.txt"));
  EXPECT_FALSE(fs::exists(tree + "/other"));
}

TEST(DeleteDirectoryTree, LeavesFilesAndMissingPathsAlone) {
  coretest::ScratchFolder scratch;
  Touch(scratch / "file.txt");
  DeleteDirectoryTree(scratch / "file.txt");
  DeleteDirectoryTree(scratch / "missing");
  DeleteDirectoryTree("");
  EXPECT_TRUE(fs::exists(scratch / "file.txt"));
}

}  // namespace
