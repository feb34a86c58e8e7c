// DownloadFilesState: what it fetches (a file or its patch), what it takes
// from a pre-download folder instead, how it reads an engine failure, and
// that no content server means failure.
#include <gtest/gtest.h>

#include "core/context/window_messages.h"
#include "core/files/md5.h"
#include "core/versions/patch_extension.h"
#include "download/resume_cfg.h"
#include "state_fixture.h"
#include "update/download_files_state.h"
#include "update/pre_download_takeover.h"

namespace updtest {
namespace {

using DownloadFilesTest = StateTest;

// Each row sets up one source in the pre-download folder and one target in the update folder,
// makes a single takeover call, then checks the return value and what is left on both sides.
TEST_F(DownloadFilesTest, TakesOverOnlyCompleteCheckedFiles) {
  const std::string content = dltest::MakeContent(5000, 3);
  const std::string md5 = dltest::Md5Of(content);
  const auto size = static_cast<int32_t>(content.size());
  const std::string folder = LauncherFile("update/predownload/10076_3_2");
  // Files in the pre-download folder are named by their md5, not by their path, so the source has
  // no trace of "a.pak".
  const std::string source = folder + "/" + md5;
  const std::string target = LauncherFile("update/QUIL_Data/a.pak");
  // The one open chunk that goes into each side file written below; 4999 is the last offset of the
  // 5000-byte content.
  const std::vector<ChunkInfo> open = {{0, 100, 4999}};
  enum Source { kNone, kComplete, kPartial, kCorrupt };
  enum Target { kAbsent, kSameContentPartial, kOtherContentPartial, kPlain };
  // When both sides are partial for the same md5, the target's own progress is kept and the source
  // stays. A target without a side file is never replaced, even by a complete source. A partial
  // target for another md5 gives way.
  const struct {
    Source source;
    Target target;
    bool taken;
    std::string targetAfter;  // empty: no target file
    bool sourceStays;
  } cases[] = {
      {kNone, kAbsent, false, "", false},
      {kComplete, kAbsent, true, content, true},
      // A copy that does not match the map is not taken, and not left.
      {kCorrupt, kAbsent, false, "", true},
      // A partial one moves with its side file, for the engine to resume.
      {kPartial, kAbsent, false, content.substr(0, 2000), false},
      {kComplete, kSameContentPartial, true, content, true},
      {kPartial, kSameContentPartial, false, "partial target", true},
      {kComplete, kPlain, false, "plain target", true},
      {kComplete, kOtherContentPartial, true, content, true},
  };
  for (const auto& c : cases) {
    // Source and target both live under this folder, so removing it keeps one row's files and side
    // files out of the next.
    std::filesystem::remove_all(LauncherFile("update"));
    if (c.source != kNone) {
      // The corrupt copy swaps the last byte for "!" and so still has 5000 bytes: its size matches
      // the map, and only the md5 can give it away.
      WriteFile(source, c.source == kCorrupt   ? content.substr(0, 4999) + "!"
                        : c.source == kPartial ? content.substr(0, 2000)
                                               : content);
    }
    // The side file is what makes this source partial rather than just short.
    if (c.source == kPartial) {
      ASSERT_TRUE(SaveResumeCfg(source, md5, open));
    }
    if (c.target == kSameContentPartial) WriteFile(target, "partial target");
    if (c.target == kPlain) WriteFile(target, "plain target");
    if (c.target == kOtherContentPartial) WriteFile(target, "other content");
    if (c.target == kSameContentPartial) {
      ASSERT_TRUE(SaveResumeCfg(target, md5, open));
    }
    // Thirty-two times 'e' stands for an md5 other than the wanted one, so this side file belongs
    // to different content.
    if (c.target == kOtherContentPartial) {
      ASSERT_TRUE(SaveResumeCfg(target, std::string(32, 'e'), open));
    }

    const bool taken = OnWorker([&] {
      return TakeFromPreDownloadFolder(folder, LauncherFile("update"), "QUIL_Data/a.pak", md5,
                                       size);
    });
    // The row number comes from the element's address, which works only while the loop binds c by
    // reference.
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(taken, c.taken) << row;
    EXPECT_EQ(Exists(target), !c.targetAfter.empty()) << row;
    if (!c.targetAfter.empty()) {
      EXPECT_EQ(ReadFile(target), c.targetAfter) << row;
    }
    EXPECT_EQ(Exists(source), c.sourceStays) << row;
    // A moved partial file needs its side file next to it under the new name, still naming the
    // same md5, or the engine could not resume it.
    if (c.source == kPartial && c.target == kAbsent) {
      EXPECT_TRUE(ResumeCfgMatchesMd5(target, md5)) << row;
      EXPECT_FALSE(Exists(source + ".cfg")) << row;
    }
    // A complete file must not keep the side file of the partial one it replaced.
    if (c.taken) {
      EXPECT_FALSE(Exists(target + ".cfg")) << row;
    }
  }
}

TEST_F(DownloadFilesTest, AnOpenFailureOfAHeldFileNamesTheFile) {
  // Code -2 alone does not mean an occupied file: errno 32 and 33 do, errno 5 keeps the engine's
  // message as the text and the file's name as the detail. The occupied path is taken from the
  // parentheses, spaces included; without any, the whole message is used.
  const struct {
    int code;
    std::string message;
    int result;
    std::string text, detail, extra;
  } cases[] = {
      {-2, "open:(./update/QUIL.exe) failed,errno:32", -1, "", "./update/QUIL.exe(Occupied)",
       "Files are in use"},
      {-2, "open:(./update/a b.pak) failed,errno:33", -1, "", "./update/a b.pak(Occupied)",
       "Files are in use"},
      {-2, "open:(./update/QUIL.exe) failed,errno:5", -1, "open:(./update/QUIL.exe) failed,errno:5",
       "QUIL.exe", ""},
      {-2, "write failed,errno:32", -1, "", "write failed,errno:32(Occupied)", "Files are in use"},
      {-4, "md5 mismatch", -1, "md5 mismatch", "QUIL.exe", ""},
      {0, "", 0, "", "", ""},
  };
  for (const auto& c : cases) {
    // The state is made, used and destroyed on the worker; only copies of its fields come back.
    const auto state = OnWorker([&c] {
      DownloadFilesState probe(StateMode::GameFiles);
      probe.OnFileDownloaded(c.code, "QUIL.exe", c.message);
      return std::make_tuple(probe.result, probe.errorText, probe.errorDetail, probe.extraText,
                             probe.finishedCount);
    });
    EXPECT_EQ(std::get<0>(state), c.result) << c.message;
    EXPECT_EQ(std::get<1>(state), c.text) << c.message;
    EXPECT_EQ(std::get<2>(state), c.detail) << c.message;
    EXPECT_EQ(std::get<3>(state), c.extra) << c.message;
    // A failed file does not count as finished.
    EXPECT_EQ(std::get<4>(state), c.code >= 0 ? 1 : 0) << c.message;
  }
}

TEST_F(DownloadFilesTest, NoContentServerIsAFailureNotAnEmptyBatch) {
  for (const StateMode mode : {StateMode::GameFiles, StateMode::LauncherFiles}) {
    // One file to fetch is listed, so the failure cannot come from an empty map.
    Map(mode == StateMode::GameFiles ? "_update_game_version_" : "_update_launcher_version_") = {
        {"a.pak", {std::string(32, 'a'), 10}}};
    // Drops the state the previous round ended in before the next one starts.
    Become(nullptr);
    Become(std::make_unique<DownloadFilesState>(mode));
    ProcessCurrent();
    EXPECT_EQ(Current().typeId,
              mode == StateMode::GameFiles ? StateTypeId::Exception : StateTypeId::EnterGame);
  }
  PumpUi();
  // Both modes have run by now, yet there is one box: the game's failure is shown, while the
  // launcher's goes on to EnterGame without a notice.
  ASSERT_EQ(window_.Boxes().size(), 1u);
  EXPECT_EQ(window_.Boxes()[0].detail.literal, "-1\nInvalid DlcAddr");
}

TEST_F(DownloadFilesTest, FetchesPatchesFromTheInstalledVersionAndTakesPreDownloadedFiles) {
  FakeUpdateServers servers(ServerKind::Http);
  const std::string patch = dltest::MakeContent(3000, 1);
  const std::string whole = dltest::MakeContent(9000, 2);
  const std::string taken = dltest::MakeContent(4000, 3);
  servers.ServeFile("patchs/10076_3_1/a.pak.nvdiff", patch);  // no QUIL.exe.patch there
  servers.ServeFile("b.pak", whole);
  context().localGameVersion.Set("10076_3_1");
  context().remoteGameVersion.Set("10076_3_2");
  context().patchOption = 2;
  const std::string folder = LauncherFile("update/predownload/10076_3_2");
  WriteFile(folder + "/" + dltest::Md5Of(taken), taken);
  // Only the tmp_ map is present, which marks the pre-download as unfinished and leads to the
  // notice checked at the end.
  WriteFile(folder + "/tmp_predownload_version_map.txt", "{}");
  // No server offers a.pak whole, so it can only arrive as its patch. b.pak has no patch entry and
  // comes whole; c.pak lies in the pre-download folder.
  Map("_update_game_version_") = {{"a.pak", {std::string(32, 'a'), 70000}},
                                  {"b.pak", {dltest::Md5Of(whole), 9000}},
                                  {"c.pak", {dltest::Md5Of(taken), 4000}}};
  Map("_game_patch_version_") = {{"a.pak", {dltest::Md5Of(patch), 3000}}};
  OnWorker([&servers] {
    DownloadManager::GetInstance().cdnUrls = {servers.Base("cdn")};
    return 0;
  });

  Become(std::make_unique<DownloadFilesState>(StateMode::GameFiles));
  EXPECT_EQ(PatchExtensionFlag.load(), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Each pass drives the engine by hand on the worker. The state itself is not processed, so it
  // stays current and the cast holds. A non-zero result also ends the loop, so a failure shows at
  // once in the counts below.
  while (OnWorker([] {
    DownloadManager::GetInstance().Process();
    const auto* state =
        static_cast<const DownloadFilesState*>(LauncherContext::Instance().CurrentState());
    return state->finishedCount < state->queuedCount && state->result == 0;
  })) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto [queued, finished] = OnWorker([] {
    const auto* state =
        static_cast<const DownloadFilesState*>(LauncherContext::Instance().CurrentState());
    return std::make_pair(state->queuedCount, state->finishedCount);
  });
  EXPECT_EQ(queued, 2);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(ReadFile(LauncherFile("update/a.pak.nvdiff")), patch);
  EXPECT_EQ(ReadFile(LauncherFile("update/b.pak")), whole);
  EXPECT_EQ(ReadFile(LauncherFile("update/c.pak")), taken);
  EXPECT_TRUE(servers.RequestsTo("cdn").size() >= 3);
  for (const auto& request : servers.RequestsTo("cdn")) EXPECT_NE(request.path, "/cdn/c.pak");

  PumpUi();
  const auto progress = window_.SentOf(LM_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  // 3000 for the patch plus 9000 for b.pak; the 70000 of the whole a.pak must not be counted.
  EXPECT_EQ(progress.front().wParam, 12000u);  // the patch and b.pak; c.pak was taken
  ASSERT_EQ(window_.Boxes().size(), 1u);       // that pre-download never finished
  EXPECT_EQ(window_.Boxes()[0].content.key, "STRING_ERROR_DLC_CLOSE");
  // Answers the notice in the user's place; the pump after it lets the resulting view message
  // arrive before it is read.
  window_.Boxes()[0].callback(1);
  PumpUi();
  EXPECT_EQ(window_.SentOf(LM_PREDLC_VIEW).back().wParam, 0u);
  // The flag is global to the process, so it is put back for the tests that follow.
  PatchExtensionFlag = 0;
}

}  // namespace
}  // namespace updtest
