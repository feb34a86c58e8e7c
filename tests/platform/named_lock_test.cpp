/*
 * Checks that a named lock has one holder at a time, comes free when its holder dies, and is
 * refused for unsuitable names or folders. Each test points XDG_RUNTIME_DIR at a fresh folder, so
 * it cannot collide with the locks of a launcher running on the same machine.
 */
#include "platform/named_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/runtime_folder.h"

namespace {

class NamedLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/named_lock_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* old = getenv("XDG_RUNTIME_DIR");
    if (old != nullptr) oldRuntime_ = old;
    hadRuntime_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntime_) {
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
  std::string oldRuntime_;
  // Kept apart from the text, since a variable set to nothing is not the same as one that is
  // unset.
  bool hadRuntime_ = false;
};

TEST_F(NamedLockTest, OneHolderAtATimeAndProbingNeverTakes) {
  EXPECT_FALSE(NamedLock::IsHeld("_ZEB_LAUNCHER_TW"));
  NamedLock first;
  ASSERT_EQ(first.TryAcquire("_ZEB_LAUNCHER_TW"), NamedLock::Result::Acquired);
  EXPECT_TRUE(NamedLock::IsHeld("_ZEB_LAUNCHER_TW"));

  NamedLock second;
  // Both objects live in one process, so the lock must belong to the object and not to the
  // process.
  EXPECT_EQ(second.TryAcquire("_ZEB_LAUNCHER_TW"), NamedLock::Result::HeldElsewhere);
  EXPECT_FALSE(second.Held());

  first.Release();
  EXPECT_FALSE(NamedLock::IsHeld("_ZEB_LAUNCHER_TW"));
  EXPECT_EQ(second.TryAcquire("_ZEB_LAUNCHER_TW"), NamedLock::Result::Acquired);
}

TEST_F(NamedLockTest, LockOfAKilledHolderIsFree) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NamedLock lock;
    const char ok = lock.TryAcquire("_Quil_Instance_") == NamedLock::Result::Acquired ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    // Keeps the child alive with the lock until the parent kills it. The byte sent before tells
    // the parent that the attempt is over, so it need not guess a delay.
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  EXPECT_TRUE(NamedLock::IsHeld("_Quil_Instance_"));
  kill(child, SIGKILL);
  // Once the child has been reaped its descriptors are closed. Without this wait the probe below
  // could come before the kernel has finished ending it.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(NamedLock::IsHeld("_Quil_Instance_"));
  close(ready[0]);
  close(ready[1]);
}

TEST_F(NamedLockTest, RefusesNamesThatLeaveTheFolderAndForeignFolders) {
  NamedLock lock;
  EXPECT_EQ(lock.TryAcquire("../escape"), NamedLock::Result::Failed);
  EXPECT_EQ(lock.TryAcquire(""), NamedLock::Result::Failed);

  // A runtime folder that is a symbolic link is not ours to use.
  const std::string target = folder_ + "/elsewhere";
  std::filesystem::create_directory(target);
  const std::string linkParent = folder_ + "/linked";
  std::filesystem::create_directory(linkParent);
  // The link sits at the very place where RuntimeFolder expects its own launcher folder.
  // RuntimeFolder then answers with an empty path, and taking a lock fails even though the name is
  // a good one.
  std::filesystem::create_directory_symlink(target, linkParent + "/launcher");
  setenv("XDG_RUNTIME_DIR", linkParent.c_str(), 1);
  EXPECT_EQ(RuntimeFolder(), "");
  EXPECT_EQ(lock.TryAcquire("_ZEB_LAUNCHER_TW"), NamedLock::Result::Failed);
}

}  // namespace
