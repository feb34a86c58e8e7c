// The states between the gate and the download: the remote map's fetch,
// the comparison with what it commits, drops or resumes, the disk-space
// question, and whether a patch list is asked for.
#include <gtest/gtest.h>

#include "core/context/window_messages.h"
#include "core/versions/apply_list.h"
#include "core/versions/version_map_io.h"
#include "state_fixture.h"
#include "update/check_version_state.h"
#include "update/request_remote_state.h"

namespace updtest {
namespace {

constexpr char kVersion[] = "10076_3_1";

// Puts single states in place by hand instead of running the whole chain: SetMaps leaves what the
// earlier states would have left, and Check runs the comparison up to the state that follows it.
class ChainStatesTest : public StateTest {
 protected:
  // Set on the worker, where the engine runs. Tests that leave this out have no content server,
  // and their requests fail.
  void UseContentServer() {
    OnWorker([this] {
      DownloadManager::GetInstance().cdnUrls = {servers_.Base("cdn")};
      return 0;
    });
  }
  // Local and remote maps as PrepareState and RequestRemoteState leave them.
  void SetMaps(StateMode mode, const FileSet& local, const FileSet& remote,
               const std::string& version) {
    const bool game = mode == StateMode::GameFiles;
    VersionMap parsed;
    std::string errors;
    // The map goes through the real parser, so it has the same form as one that was fetched.
    ASSERT_TRUE(ParseVersionMap(VersionMapText(version, remote), parsed, errors));
    Map(game ? "_remote_game_version_" : "_remote_launcher_version_") = parsed;
    parsed.clear();
    // An empty local set stands for a first install and leaves the local map empty. The version
    // "0_0_1" is there only to build the text and is erased again below.
    if (!local.empty()) {
      ASSERT_TRUE(ParseVersionMap(VersionMapText("0_0_1", local), parsed, errors));
    }
    parsed.erase("version");
    Map(game ? "_local_game_version_" : "_local_launcher_version_") = parsed;
    // The comparison commits this file, so tests can compare the installed map with VersionMapText
    // byte for byte.
    WriteFile(game ? GameFile("tmp_version_map.txt") : LauncherFile("tmp_launcher_version_map.txt"),
              VersionMapText(version, remote));
    // Only the remote version is set. A test that needs an installed version sets it itself, as
    // the patch list test does.
    if (game) context().remoteGameVersion.Set(version);
  }
  // One Process call may hand work to thread 0, which may post its answer back to the worker.
  // PumpUi runs the first part, and the empty worker task lets the second finish before the type
  // is read.
  StateTypeId Check(StateMode mode) {
    Become(nullptr);
    Become(std::make_unique<CheckVersionState>(mode));
    ProcessCurrent();
    PumpUi();
    OnWorker([] { return 0; });  // a continuation posted back from thread 0
    return Current().typeId;
  }

  FakeUpdateServers servers_{ServerKind::Http};
};

TEST_F(ChainStatesTest, TheRemoteMapIsKeptOnlyWhenItReads) {
  const std::string map = VersionMapText(kVersion, {{"QUIL.exe", "exe"}});
  // The second body is JSON cut short, the third is valid JSON that is no object; both must be
  // refused. A launcher failure moves on to EnterGame, a game failure stops in Exception.
  const struct {
    StateMode mode;
    std::string body;
    int result;
    StateTypeId next;
  } cases[] = {
      {StateMode::GameFiles, map, 1, StateTypeId::CheckVersion},
      {StateMode::LauncherFiles, "{\"version\": ", -1, StateTypeId::EnterGame},
      {StateMode::GameFiles, "[1, 2]", -1, StateTypeId::Exception},
  };
  UseContentServer();
  for (const auto& c : cases) {
    const bool game = c.mode == StateMode::GameFiles;
    const std::string tmp =
        game ? GameFile("tmp_version_map.txt") : LauncherFile("tmp_launcher_version_map.txt");
    // Both game cases use the same path: the file kept by the first would make the third look as
    // if it had kept its own.
    std::filesystem::remove(tmp);
    servers_.ServeFile(game ? "version_map.txt" : "launcher_version_map.txt", c.body);
    Become(nullptr);
    Become(std::make_unique<RequestRemoteState>(c.mode));
    // The fetch is over once Become returns, so the result is read before any Process call. The
    // copy is taken on the worker, where the state lives and may be replaced.
    const auto [result, text] = OnWorker([] {
      const State* state = LauncherContext::Instance().CurrentState();
      return std::make_pair(state->result, state->errorText);
    });
    EXPECT_EQ(result, c.result) << c.body;
    EXPECT_EQ(Exists(tmp), c.result > 0) << c.body;
    if (c.result > 0) {
      EXPECT_EQ(ReadFile(tmp), c.body);
    }
    if (c.result < 0) {
      EXPECT_TRUE(text.starts_with("Load Failed:")) << text;
    }
    ProcessCurrent();
    EXPECT_EQ(Current().typeId, c.next) << c.body;
  }
  // The two failed cases ran after the good one, so they also left the versions it had set
  // untouched.
  EXPECT_EQ(context().remoteGameVersion.Get(), kVersion);
  EXPECT_EQ(context().downloadGameVersion.Get(), kVersion);
  PumpUi();
  EXPECT_EQ(window_.SentOf(LM_CHECK_PROGRESS).back().lParam, 95);
}

TEST_F(ChainStatesTest, NothingToFetchCommitsTheRemoteMap) {
  const FileSet files = {{"launcher.exe", "l"}, {"resources.zip", "r"}};
  SetMaps(StateMode::LauncherFiles, files, files, "1.2.0");
  // Content that is no map, so the comparison below can only pass if the file was really replaced.
  WriteFile(LauncherFile("launcher_version_map.txt"), "old");
  EXPECT_EQ(Check(StateMode::LauncherFiles), StateTypeId::EnterGame);
  EXPECT_EQ(ReadFile(LauncherFile("launcher_version_map.txt")), VersionMapText("1.2.0", files));
  EXPECT_FALSE(Exists(LauncherFile("tmp_launcher_version_map.txt")));
  EXPECT_EQ(context().launcherVersion.Get(), "1.2.0");
  // The skin package is the same in both maps, so there is nothing to reload.
  EXPECT_EQ(window_.SkinReloads(), 0);
}

TEST_F(ChainStatesTest, ASkinPackageTheNewVersionLacksIsDeletedAndTheSkinReloaded) {
  WriteFile(LauncherFile("resources.zip"), "skin");
  // The package is in the local map but not in the remote one: nothing has to be fetched, yet a
  // file has to go.
  SetMaps(StateMode::LauncherFiles, {{"launcher.exe", "l"}, {"resources.zip", "skin"}},
          {{"launcher.exe", "l"}}, "1.2.0");
  EXPECT_EQ(Check(StateMode::LauncherFiles), StateTypeId::EnterGame);
  EXPECT_FALSE(Exists(LauncherFile("resources.zip")));
  EXPECT_EQ(window_.SkinReloads(), 1);
  EXPECT_EQ(context().resourcesChanged.load(), 0);  // the reload took it in
}

TEST_F(ChainStatesTest, AGameCheckStartedDuringTheSkinReloadIsNotCutShort) {
  WriteFile(LauncherFile("resources.zip"), "skin");
  SetMaps(StateMode::LauncherFiles, {{"launcher.exe", "l"}, {"resources.zip", "skin"}},
          {{"launcher.exe", "l"}}, "1.2.0");
  Become(nullptr);
  Become(std::make_unique<CheckVersionState>(StateMode::LauncherFiles));
  ProcessCurrent();  // asks thread 0 for the reload and waits
  // The player starts the game check before the reload's answer arrives.
  Become(std::make_unique<CheckVersionState>(StateMode::GameFiles));
  PumpUi();
  // Lets the worker take the reload's late answer, which now finds another state in place of the
  // one that asked.
  OnWorker([] { return 0; });
  EXPECT_EQ(window_.SkinReloads(), 1);
  // The game state has not been processed yet, so it must still be here. An answer applied to
  // whichever state is current would have moved it on.
  EXPECT_EQ(Current().typeId, StateTypeId::CheckVersion);
  EXPECT_EQ(Current().mode, StateMode::GameFiles);
}

TEST_F(ChainStatesTest, AnInterruptedApplyOfTheSameVersionIsNotFetchedAgain) {
  const FileSet remote = {{"a.pak", "a"}, {"b.pak", "b"}};
  const std::string applyList = LauncherFile("update/apply_list.txt");
  // The same version: every file is in place, the map is committed.
  SetMaps(StateMode::GameFiles, {}, remote, kVersion);
  // The local map is empty, so by the maps alone both files would be fetched. The list of the same
  // version takes both out, and nothing is left to do.
  WriteApplyList(applyList, {kVersion, {"a.pak", "b.pak"}});
  EXPECT_EQ(Check(StateMode::GameFiles), StateTypeId::EnterGame);
  EXPECT_FALSE(Exists(applyList));
  EXPECT_EQ(ReadFile(GameFile("version_map.txt")), VersionMapText(kVersion, remote));
  EXPECT_EQ(context().localGameVersion.Get(), kVersion);

  // Another version's list goes, and everything is fetched.
  SetMaps(StateMode::GameFiles, {}, remote, "10076_3_2");
  WriteApplyList(applyList, {kVersion, {"a.pak"}});
  Check(StateMode::GameFiles);
  EXPECT_FALSE(Exists(applyList));
  // Both files count again. Had the old list been honoured, "a.pak" would have been left out and
  // the size would be 1.
  EXPECT_EQ(Map("_update_game_version_").size(), 2u);
}

TEST_F(ChainStatesTest, FilesAnInterruptedApplyPlacedAfterItsLastListAreNotFetchedAgain) {
  // Killed inside a slice: a.pak moved in, the list not yet written again;
  // the renamed file moved but not yet copied to the name the game reads.
  const std::string renamed = "Data/unity_default_resources";
  const std::string diskName = "Data/unity default resources";
  context().fileRenameMap[renamed] = diskName;
  const FileSet local = {{"a.pak", "old a"}, {"b.pak", "old b"}, {renamed, "old r"}};
  const FileSet remote = {{"a.pak", "new a"}, {"b.pak", "new b"}, {renamed, "new r"}};
  SetMaps(StateMode::GameFiles, local, remote, kVersion);
  WriteFile(GameFile("a.pak"), "new a");
  WriteFile(GameFile("b.pak"), "old b");
  WriteFile(GameFile(renamed), "new r");
  WriteFile(GameFile(diskName), "old r");
  StartApplyList(LauncherFile("update/apply_list.txt"), kVersion);
  UseContentServer();
  Check(StateMode::GameFiles);
  VersionMap& update = Map("_update_game_version_");
  EXPECT_EQ(update.count("a.pak"), 0u);
  EXPECT_EQ(update.count("b.pak"), 1u);
  EXPECT_EQ(update.count(renamed), 0u);
  EXPECT_EQ(ReadFile(GameFile(diskName)), "new r");
}

// The list covers the only file, so the state goes straight to the commit, which fails. The chain
// still ends in EnterGame, and the two files that stay let a later check commit without fetching
// again.
TEST_F(ChainStatesTest, TheTmpMapAndApplyListStayWhenTheMapCannotBeWritten) {
  const FileSet remote = {{"a.pak", "a"}};
  const std::string applyList = LauncherFile("update/apply_list.txt");
  SetMaps(StateMode::GameFiles, {}, remote, kVersion);
  WriteApplyList(applyList, {kVersion, {"a.pak"}});
  std::filesystem::create_directories(GameFile("version_map.txt"));  // no file can go there
  EXPECT_EQ(Check(StateMode::GameFiles), StateTypeId::EnterGame);
  EXPECT_TRUE(Exists(GameFile("tmp_version_map.txt")));
  EXPECT_TRUE(Exists(applyList));
}

// Each case has one changed file, so there is always something to download. Only the installed
// version and the patch option decide whether RequestPatch comes first: 1 and 2 ask for patches, 0
// and -1 do not.
TEST_F(ChainStatesTest, APatchListIsAskedForOnlyWithPatchesAndAnInstalledVersion) {
  const struct {
    StateMode mode;
    std::string installed;
    int32_t patchOption;
    StateTypeId next;
  } cases[] = {
      {StateMode::GameFiles, "", 2, StateTypeId::DownloadFiles},  // a first install
      {StateMode::GameFiles, kVersion, 2, StateTypeId::RequestPatch},
      {StateMode::GameFiles, kVersion, 0, StateTypeId::DownloadFiles},
      {StateMode::LauncherFiles, "1.0.0", 1, StateTypeId::RequestPatch},
      {StateMode::LauncherFiles, "1.0.0", -1, StateTypeId::DownloadFiles},
  };
  for (const auto& c : cases) {
    context().patchOption = c.patchOption;
    if (c.mode == StateMode::GameFiles) {
      // SetMaps does not touch the installed version, so the empty one of the first case counts as
      // a first install even though the local map has an entry.
      context().localGameVersion.Set(c.installed);
    } else {
      context().launcherVersion.Set(c.installed);
    }
    SetMaps(c.mode, {{"a.pak", "old"}}, {{"a.pak", "new"}},
            c.mode == StateMode::GameFiles ? "1_0_1" : "1.0.1");
    EXPECT_EQ(Check(c.mode), c.next) << c.installed << " " << c.patchOption;
    if (c.next == StateTypeId::RequestPatch) {
      // Its request fails here (no content server): the download follows.
      ProcessCurrent();
      // A failed patch request is no error for the player: the files are then fetched without a
      // patch list.
      EXPECT_EQ(Current().typeId, StateTypeId::DownloadFiles);
    }
  }
}

TEST_F(ChainStatesTest, ShortDiskSpaceAsksAndContinuesOnlyWhenTheQuestionStillStands) {
  // The file has a single byte, yet 1000 counts as short, so the state asks for more room than the
  // bare file sizes.
  freeSpace_ = 1000;
  SetMaps(StateMode::GameFiles, {}, {{"a.pak", "a"}}, kVersion);
  EXPECT_EQ(Check(StateMode::GameFiles), StateTypeId::Exception);
  // A copy of the boxes, so the same question can be answered again later in the test, even after
  // its state is gone.
  std::vector<MsgBoxRequest> boxes = window_.Boxes();
  ASSERT_EQ(boxes.size(), 1u);  // the question only, no error dialog
  EXPECT_EQ(boxes[0].noButton.key, "STRING_CANCEL");
  EXPECT_EQ(boxes[0].yesButton.key, "STRING_DOWNLOAD_CONTINUE");
  EXPECT_TRUE(context().errorShown.load());

  boxes[0].callback(0);  // cancel: the machine stays
  OnWorker([] { return 0; });
  EXPECT_EQ(Current().typeId, StateTypeId::Exception);
  // Cancel left the machine in Exception, so the question still stands and a second answer counts.
  boxes[0].callback(1);
  OnWorker([] { return 0; });
  EXPECT_EQ(Current().typeId, StateTypeId::DownloadFiles);
  EXPECT_FALSE(context().errorShown.load());

  // An answer that comes after another check took over changes nothing.
  Become(nullptr);
  Become(std::make_unique<CheckVersionState>(StateMode::LauncherFiles));
  // The same yes that led to DownloadFiles above. Here the question's state has been replaced, so
  // the launcher check must stay where it is.
  boxes[0].callback(1);
  OnWorker([] { return 0; });
  EXPECT_EQ(Current().typeId, StateTypeId::CheckVersion);
}

}  // namespace
}  // namespace updtest
