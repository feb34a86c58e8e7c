// Freeing a file other programs hold: who holds it (from /proc), which
// folder a process runs from, and ending the holders only when all of them
// run from inside the game folder.
#include "update/file_unlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/scratch_folder.h"
#include "core/startup/thread_ids.h"
#include "platform/file_holders.h"
#include "support/child_process.h"

namespace updtest {
namespace {

constexpr std::chrono::milliseconds kShortWait{2000};

class FileUnlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nbase::RegisterThread(kWorkerThread));  // the apply's thread
    game_ = folder_ / "game";
    std::filesystem::create_directories(game_);
    // A program inside the game folder: a copy of sleep named as the game.
    exe_ = game_ + "/QUIL.exe";
    std::filesystem::copy_file("/usr/bin/sleep", exe_);
    ::chmod(exe_.c_str(), 0755);
  }

  // Starts argv and waits until /proc shows it running its own program.
  std::unique_ptr<testsupport::ChildProcess> Run(const std::vector<std::string>& argv,
                                                 const std::string& expectedName) {
    auto child = std::make_unique<testsupport::ChildProcess>(argv, folder_.path());
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          for (const FileHolder& holder : ListFileHolders(exe_)) {
            if (holder.pid == child->pid() && holder.name == expectedName) return true;
          }
          return false;
        },
        std::chrono::seconds(5)));
    return child;
  }

  nbase::MessageLoop loop_;
  coretest::ScratchFolder folder_;
  std::string game_;
  std::string exe_;
};

TEST_F(FileUnlockTest, AProcessIsInAFolderOnlyBelowItsWholeName) {
  auto child = Run({exe_, "30"}, "QUIL.exe");
  const auto pid = static_cast<uint32_t>(child->pid());
  EXPECT_TRUE(IsProcessInFolder(pid, game_));
  EXPECT_TRUE(IsProcessInFolder(pid, game_ + "/"));
  EXPECT_TRUE(IsProcessInFolder(pid, game_ + "//"));
  EXPECT_TRUE(IsProcessInFolder(pid, folder_.path()));
  EXPECT_FALSE(IsProcessInFolder(pid, game_.substr(0, game_.size() - 1)));  // ".../gam"
  std::filesystem::create_directories(game_ + "2");
  EXPECT_FALSE(IsProcessInFolder(pid, game_ + "2"));
  EXPECT_FALSE(IsProcessInFolder(pid, ""));
  EXPECT_FALSE(IsProcessInFolder(0, game_));
  EXPECT_FALSE(IsProcessInFolder(static_cast<uint32_t>(::getpid()), game_));
}

TEST_F(FileUnlockTest, HoldersInsideTheGameFolderAreEnded) {
  auto child = Run({exe_, "30"}, "QUIL.exe");
  std::string names = "earlier.exe";
  EXPECT_TRUE(UnlockByRestartManager(exe_, game_, names, kShortWait));
  EXPECT_EQ(names, "earlier.exe, QUIL.exe");
  child->WaitForExit(std::chrono::seconds(2));
  EXPECT_EQ(child->signalled(), SIGTERM);
}

TEST_F(FileUnlockTest, AHolderThatIsTheLauncherOrOutsideTheFolderBlocksTheShutdown) {
  auto inside = Run({exe_, "30"}, "QUIL.exe");
  {
    // The launcher itself holds the file too.
    const int fd = ::open(exe_.c_str(), O_RDONLY | O_CLOEXEC);
    std::string names;
    EXPECT_FALSE(UnlockByRestartManager(exe_, game_, names, kShortWait));
    ::close(fd);
    EXPECT_NE(names.find("QUIL.exe"), std::string::npos) << names;
    EXPECT_NE(names.find(", "), std::string::npos) << names;
  }
  {
    // A program from elsewhere holds it open.
    auto outside = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec 3<\"$0\"; exec /usr/bin/sleep 30", exe_},
        folder_.path());
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
          for (const FileHolder& holder : ListFileHolders(exe_)) {
            if (holder.name == "sleep") return true;
          }
          return false;
        },
        std::chrono::seconds(5)));
    std::string names;
    EXPECT_FALSE(UnlockByRestartManager(exe_, game_, names, kShortWait));
    EXPECT_NE(names.find("sleep"), std::string::npos) << names;
    EXPECT_TRUE(outside->Running());
  }
  {
    // A game folder at the top of a file system is never trusted.
    std::string names;
    EXPECT_FALSE(UnlockByRestartManager(exe_, "/", names, kShortWait));
    EXPECT_EQ(names, "QUIL.exe");
  }
  EXPECT_TRUE(inside->Running());

  std::string names;
  EXPECT_FALSE(UnlockByRestartManager(game_ + "/nobody.dat", game_, names, kShortWait));
  EXPECT_EQ(names, "");
}

}  // namespace
}  // namespace updtest
