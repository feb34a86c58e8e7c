// A real downloading process killed mid-file and started again: the new
// run asks only for the bytes after the side file's checkpoint, the file
// comes out whole and the side file is gone. Killed before its first
// checkpoint, a new file leaves nothing behind that could pass for whole.
// Killed after its last byte but before its md5 check, a file is only
// checked by the next run, not fetched again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/files/file_read.h"
#include "core/scratch_folder.h"
#include "download/fake_content_server.h"
#include "download/resume_cfg.h"
#include "support/child_process.h"

namespace dltest {
namespace {

std::string DriverPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "download_driver";
}

TEST(KillResumeTest, AKilledDownloadResumesFromItsCheckpoint) {
  coretest::ScratchFolder folder;
  FakeContentServer server;
  const std::string content = MakeContent(3000000, 31);
  const std::string md5 = Md5Of(content);
  server.AddFile("game.pak", content);
  server.SetFaults("slow", {.throttle = 600000});  // about 5 s for the whole file
  const std::string file = "data/game.pak";
  auto driver = [&](const std::string& base) {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{DriverPath(), base, "game.pak", file, md5, "3000000"},
        folder.path());
  };

  auto first = driver(server.Base("slow"));
  ASSERT_TRUE(first->started());
  std::vector<ChunkInfo> saved;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        saved.clear();
        return ResumeCfgMatchesMd5(folder / file, md5) &&
               LoadResumeCfg(folder / file, md5, saved) == ResumeCfgLoad::Open &&
               saved[0].begin > 0;
      },
      std::chrono::seconds(5)));
  first->Signal(SIGKILL);
  first->WaitForExit(std::chrono::seconds(2));
  EXPECT_EQ(first->signalled(), SIGKILL);
  // The checkpoint of the killed run, as the next run will find it.
  saved.clear();
  ASSERT_EQ(LoadResumeCfg(folder / file, md5, saved), ResumeCfgLoad::Open);
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_GT(saved[0].begin, 0);
  ASSERT_LT(saved[0].begin, 3000000);

  auto second = driver(server.Base("fast"));
  EXPECT_EQ(second->WaitForExit(std::chrono::seconds(10)), 0);
  const auto resumed = server.RequestsTo("fast");
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(resumed[0].range, "bytes=" + std::to_string(saved[0].begin) + "-2999999");
  std::string text;
  ASSERT_TRUE(ReadTextFile(folder / file, text));
  EXPECT_EQ(Md5Of(text), md5);
  EXPECT_FALSE(std::filesystem::exists(folder / (file + ".cfg")));
}

TEST(KillResumeTest, ANewFileKilledBeforeItsFirstCheckpointLeavesNothing) {
  coretest::ScratchFolder folder;
  FakeContentServer server;
  const std::string content = MakeContent(3000000, 32);
  const std::string md5 = Md5Of(content);
  server.AddFile("game.pak", content);
  server.SetFaults("slow", {.throttle = 600000});
  const std::string file = "data/game.pak";
  auto driver = [&](const std::string& base) {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{DriverPath(), base, "game.pak", file, md5, "3000000"},
        folder.path());
  };

  auto first = driver(server.Base("slow"));
  ASSERT_TRUE(first->started());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !server.RequestsTo("slow").empty(); },
                                     std::chrono::seconds(5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // bytes are arriving
  first->Signal(SIGKILL);
  first->WaitForExit(std::chrono::seconds(2));
  EXPECT_EQ(first->signalled(), SIGKILL);
  EXPECT_FALSE(std::filesystem::exists(folder / file));
  EXPECT_FALSE(std::filesystem::exists(folder / (file + ".cfg")));

  auto second = driver(server.Base("fast"));
  EXPECT_EQ(second->WaitForExit(std::chrono::seconds(10)), 0);
  std::string text;
  ASSERT_TRUE(ReadTextFile(folder / file, text));
  EXPECT_EQ(Md5Of(text), md5);
}

TEST(KillResumeTest, AFileKilledBeforeItsCheckIsCheckedNotFetchedAgain) {
  coretest::ScratchFolder folder;
  FakeContentServer server;
  const std::string content = MakeContent(3000000, 33);
  const std::string md5 = Md5Of(content);
  server.AddFile("game.pak", content);
  // Every byte arrives, the reply stays open: the file is whole and its
  // check waits for the transfer to end.
  server.SetFaults("held", {.holdAfterBody = true});
  const std::string file = "data/game.pak";
  // An old version is on disk, so the file gets its side file at once.
  std::filesystem::create_directories(folder / "data");
  std::ofstream(folder / file, std::ios::binary) << MakeContent(1000, 1);
  auto driver = [&](const std::string& base) {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{DriverPath(), base, "game.pak", file, md5, "3000000"},
        folder.path());
  };

  auto first = driver(server.Base("held"));
  ASSERT_TRUE(first->started());
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        std::vector<ChunkInfo> open;
        return LoadResumeCfg(folder / file, md5, open) == ResumeCfgLoad::Finished;
      },
      std::chrono::seconds(5)));
  first->Signal(SIGKILL);
  first->WaitForExit(std::chrono::seconds(2));
  EXPECT_EQ(first->signalled(), SIGKILL);

  auto second = driver(server.Base("fast"));
  EXPECT_EQ(second->WaitForExit(std::chrono::seconds(10)), 0);
  EXPECT_TRUE(server.RequestsTo("fast").empty());
  std::string text;
  ASSERT_TRUE(ReadTextFile(folder / file, text));
  EXPECT_EQ(Md5Of(text), md5);
  EXPECT_FALSE(std::filesystem::exists(folder / (file + ".cfg")));
}

}  // namespace
}  // namespace dltest
