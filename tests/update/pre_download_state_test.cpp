// The pre-download machine against the fake servers: a whole run into the
// version's folder (with and without patches), the runs that fetch nothing,
// its failures with their dialog, and names from the servers that leave the
// folder.
#include "update/pre_download_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "apply_fixture.h"
#include "core/context/window_messages.h"
#include "core/fake_window_table.h"
#include "core/language/language_strings.h"
#include "core/text/json_text.h"

namespace updtest {
namespace {

// Runs the pre-download machine with real worker ticks against fake servers and checks what it
// leaves: files in the version's folder, views sent to the main window, states sent to the game's
// window and the context's pre-download fields. SetUp arranges an honest next version and a gate
// reply that leads to it; a test then changes one side of that, lets the machine run and reads the
// results. Both windows keep their messages for the whole test, so checks take the last message,
// the list gathered so far, or a count noted before the run.
class PreDownloadTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    context().windowTable = &windows_;
    windows_.AddWindow(77, "UnityWndClass");  // the running game
    // The two versions have to agree before a pre-download may go ahead: a local 1_0_0 beside a
    // remote 1_0_1 ends in the dialog of the failure test.
    context().localGameVersion.Set("1_0_1");
    context().remoteGameVersion.Set("1_0_1");
    context().patchOption = 2;
    context().preDownloadWanted = true;
    WriteFile(GameFile("version_map.txt"), VersionMapText("1_0_1", kInstalled));
    ServeNext(kNext);
    // The list names b.pak but carries the md5 and size of the patch, so the fetched patch is
    // later found under the patch's own md5.
    servers_.ServeFile("next/patchs/1_0_1/patch_list.txt",
                       VersionMapText("1_0_1", {{"b.pak", kPatch}}));
    servers_.ServeFile("next/patchs/1_0_1/b.pak.patch", kPatch);
    servers_.ServeFile("next/patchs/1_0_1/QUIL.exe.patch", "exists");
    ServeGate(true);
    OnWorker([this] {
      DownloadManager::GetInstance().gateUrls = {servers_.Base("gate")};
      return 0;
    });
  }
  void ServeNext(const FileSet& files) {
    // The files are served under next/, while the gate hands out the address of the server named
    // "pre" with next/ behind it. All pre-download traffic therefore counts as "pre", which is
    // what lets Fetches and SetFaults single it out.
    servers_.ServeFile("next/version_map.txt", VersionMapText("1_0_2", files));
    for (const auto& [name, content] : files) servers_.ServeFile("next/" + name, content);
  }
  void ServeGate(bool withPreDownloadServers) {
    // Others travels as JSON text inside the JSON reply, so it is serialised on its own first.
    // Leaving PreDlcAddr out of it makes a run stop with PREDLC_VIEW_NONE and no dialog.
    Json::Value others(Json::objectValue);
    if (withPreDownloadServers) others["PreDlcAddr"] = servers_.Base("pre") + "next/";
    Json::Value reply(Json::objectValue);
    reply["DlcAddr"] = servers_.Base("cdn");
    reply["Others"] = JsonToCompactText(others);
    servers_.SetGateReply(JsonToStyledText(reply));
  }
  // As LauncherContext::StartPreDownload does, then the ticks until the
  // machine has left its slot (or rests there after an error).
  bool Run() {
    // The slot is filled and the machine entered within one worker task, so no tick can find a
    // machine that has not been entered.
    OnWorker([] {
      LauncherContext& context = LauncherContext::Instance();
      context.SetPreDownloadState(std::make_unique<PreDownloadState>());
      context.PreDownloadStateSlot()->Enter(nullptr);
      return 0;
    });
    // A run has two ends: a finished or stopped machine has left the slot, while a failed one
    // stays there with step None until its dialog is answered. The null test must come first, as
    // the slot is empty after a good run.
    const bool ended = RunWorkerUntil([] {
      State* machine = LauncherContext::Instance().PreDownloadStateSlot();
      return machine == nullptr ||
             static_cast<PreDownloadState*>(machine)->step == PreDownloadStep::None;
    });
    // Views reads window_ without pumping, so messages still queued for thread 0 are delivered
    // here.
    PumpUi();
    return ended;
  }
  std::vector<uintptr_t> Views() {
    std::vector<uintptr_t> views;
    for (const SentMessage& sent : window_.SentOf(LM_PREDLC_VIEW)) views.push_back(sent.wParam);
    return views;
  }
  std::vector<intptr_t> GameStates() {
    // An empty task queues behind those already posted to the worker, so waiting for it waits for
    // them too.
    OnWorker([] { return 0; });  // the posted game messages have gone
    std::vector<intptr_t> states;
    for (const auto& sent : windows_.sent()) {
      if (sent.message == GM_PREDLC_STATE) states.push_back(sent.lParam);
    }
    return states;
  }
  std::string Folder(const std::string& name = "") const {
    return LauncherFile("update/predownload/1_0_2" + (name.empty() ? "" : "/" + name));
  }
  size_t Fetches(const std::string& name) {
    size_t count = 0;
    // Matching the end of the path keeps b.pak and b.pak.patch apart and ignores the folders in
    // front.
    for (const auto& request : servers_.RequestsTo("pre")) count += request.path.ends_with(name);
    return count;
  }

  // Between the two versions a.pak stays the same, b.pak changes and c.pak is new. A full run thus
  // fetches two files: 30 + 200 bytes when b.pak comes as a patch, 300 + 200 when it comes whole.
  const FileSet kInstalled = {{"a.pak", "aaaa"}, {"b.pak", "bbbb"}};
  const FileSet kNext = {
      {"a.pak", "aaaa"}, {"b.pak", std::string(300, 'B')}, {"c.pak", std::string(200, 'C')}};
  const std::string kPatch = std::string(30, 'p');
  FakeUpdateServers servers_{ServerKind::Http};
  coretest::FakeWindowTable windows_;
};

TEST_F(PreDownloadTest, FetchesTheNextVersionIntoItsFolderByMd5) {
  const struct {
    int patchOption;
    std::string bFile;  // what arrives for b.pak
  } cases[] = {{2, std::string(30, 'p')}, {0, std::string(300, 'B')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patchOption);
    // Everything the previous case left is undone: its files would spare this run the fetching,
    // its folder entry would satisfy the check below, and the finished run has cleared
    // preDownloadWanted.
    std::filesystem::remove_all(Folder());
    context().patchOption = c.patchOption;
    context().preDownloadWanted = true;
    context().preDownloadFolders.clear();
    ASSERT_TRUE(Run());
    // Files are stored under the md5 of the bytes that arrived. With patchOption 2 that is the md5
    // of the 30-byte patch, not of the b.pak that the next version's map lists.
    EXPECT_EQ(ReadFile(Folder(dltest::Md5Of(c.bFile))), c.bFile);
    EXPECT_EQ(ReadFile(Folder(dltest::Md5Of(kNext.at("c.pak")))), kNext.at("c.pak"));
    EXPECT_FALSE(Exists(Folder(dltest::Md5Of("aaaa"))));  // unchanged: not fetched
    // The map keeps its tmp_ name while files are outstanding and has its final name once the
    // fetching has ended; its text is the served one, even where a patch came in place of the
    // file.
    EXPECT_EQ(ReadFile(Folder("predownload_version_map.txt")), VersionMapText("1_0_2", kNext));
    EXPECT_FALSE(Exists(Folder("tmp_predownload_version_map.txt")));
    EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_FINISH));
    EXPECT_EQ(GameStates().back(), PREDLC_STATE_FINISHED);
    EXPECT_EQ(context().preDownloadFolders, std::vector<std::string>{"1_0_2"});
    EXPECT_FALSE(context().preDownloadWanted.load());
    EXPECT_EQ(context().PreDownloadStateSlot(), nullptr);
  }
  // The list covers both cases, so the pair of states must appear exactly twice, in order.
  EXPECT_EQ(GameStates(), (std::vector<intptr_t>{PREDLC_STATE_DOWNLOADING, PREDLC_STATE_FINISHED,
                                                 PREDLC_STATE_DOWNLOADING, PREDLC_STATE_FINISHED}));
}

TEST_F(PreDownloadTest, TheUiSeesTheStepWithoutTouchingTheMachine) {
  // Starts the machine as Run does, but waits in its own loop, because the step has to be sampled
  // at every check and not just at the end.
  OnWorker([] {
    LauncherContext& context = LauncherContext::Instance();
    context.SetPreDownloadState(std::make_unique<PreDownloadState>());
    context.PreDownloadStateSlot()->Enter(nullptr);
    return 0;
  });
  // A step lasts over many checks, so a set gathers them. The test asks for Query and Download
  // among them and leaves open which others are seen.
  std::set<int32_t> seen;
  ASSERT_TRUE(RunWorkerUntil([&] {
    seen.insert(context().preDownloadStep.load());
    return context().PreDownloadStateSlot() == nullptr;
  }));
  EXPECT_TRUE(seen.count(static_cast<int32_t>(PreDownloadStep::Query)));
  EXPECT_TRUE(seen.count(static_cast<int32_t>(PreDownloadStep::Download)));
  // The machine has gone: no step.
  EXPECT_EQ(context().preDownloadStep.load(), 0);
  EXPECT_FALSE(context().preDownloadStateView.Read().present);
}

TEST_F(PreDownloadTest, RunsThatFetchNothing) {
  // Not wanted: it only finds out that there is something to fetch.
  context().preDownloadWanted = false;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_BEFORE));
  EXPECT_FALSE(Exists(Folder("tmp_predownload_version_map.txt")));
  // The run does ask the server for the next map, so the check counts requests for a file that a
  // wanted run would fetch.
  EXPECT_EQ(Fetches("c.pak"), 0u);
  EXPECT_TRUE(GameStates().empty());
  EXPECT_TRUE(context().preDownloadFolders.empty());

  // Nothing differs from the installed game: finished at once, the tmp map
  // left under its name.
  ServeNext(kInstalled);
  context().preDownloadWanted = true;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_FINISH));
  // The run before sent the game nothing, so this one state is the whole list: FINISHED comes
  // without a DOWNLOADING ahead of it.
  EXPECT_EQ(GameStates(), std::vector<intptr_t>{PREDLC_STATE_FINISHED});
  EXPECT_EQ(context().preDownloadFolders, std::vector<std::string>{"1_0_2"});
  EXPECT_TRUE(Exists(Folder("tmp_predownload_version_map.txt")));
  EXPECT_FALSE(Exists(Folder("predownload_version_map.txt")));

  // The gate offers no pre-download servers: a quiet stop.
  ServeGate(false);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_NONE));
  // No run of this test has opened a dialog, as the recording window would still hold it.
  EXPECT_TRUE(window_.Boxes().empty());
  EXPECT_EQ(context().PreDownloadStateSlot(), nullptr);
}

TEST_F(PreDownloadTest, FailuresShowTheDialogWhoseAnswerStopsTheMachine) {
  // Gives the first case's string a known text, so that the dialog can be compared with it.
  LanguageStrings::GetInstance().LoadFromMemory(
      "STRING_ERROR_DLC_FIRST = Please update the game first\n");
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string text;
  } cases[] = {
      {"installed game older than the remote one",
       [this] { context().localGameVersion.Set("1_0_0"); }, "Please update the game first"},
      // Without the installed map nothing can be compared: failed, not done.
      {"no installed map", [this] { std::filesystem::remove(GameFile("version_map.txt")); },
       "PreDlc load local version map Failed"},
      {"the next version's servers failing",
       [this] {
         // The fault lies on the "pre" server alone; the gate has its own name and still answers.
         // This case stands last because the resets at the top of the loop do not take the fault
         // away.
         dltest::Faults faults;
         faults.status = 500;
         servers_.SetFaults("pre", faults);
         ServeGate(true);
         servers_.ServeFile("pre_download", "{}");
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have lowered the version or removed the installed map, and its failure
    // cleared preDownloadWanted. All three are restored before arrange breaks one thing again.
    context().localGameVersion.Set("1_0_1");
    WriteFile(GameFile("version_map.txt"), VersionMapText("1_0_1", kInstalled));
    context().preDownloadWanted = true;
    c.arrange();
    const size_t boxesBefore = window_.Boxes().size();
    ASSERT_TRUE(Run());
    const auto boxes = window_.Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    if (!c.text.empty()) {
      EXPECT_NE(boxes.back().detail.literal.find(c.text), std::string::npos)
          << boxes.back().detail.literal;
    }
    EXPECT_EQ(boxes.back().yesButton.key, "STRING_CONFIRM");
    EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_NONE));
    // A failure withdraws the wish and records no folder, so an incomplete version is not listed
    // as fetched.
    EXPECT_FALSE(context().preDownloadWanted.load());
    EXPECT_TRUE(context().preDownloadFolders.empty());
    // The machine waits in its slot for the answer, which stops it.
    ASSERT_NE(context().PreDownloadStateSlot(), nullptr);
    // Stands in for the click. The empty worker task then lets the stop take effect before the
    // slot is read.
    boxes.back().callback(1);
    OnWorker([] { return 0; });
    EXPECT_EQ(context().PreDownloadStateSlot(), nullptr);
  }
}

// Names from the servers that leave the folder, in the next version's map
// (its names, md5s and version) and in the patch list. Each is aimed beside
// the launcher's folder, where the check looks; the map's cases end with
// the dialog, the patch list's are read as no list (whole files), and after
// each the honest reply completes the pre-download.
TEST_F(PreDownloadTest, NamesThatLeaveTheFolderAreRefused) {
  const std::filesystem::path root(folder_.path());
  // Taken from the scratch folder's own name, so that a file found beside that folder can be told
  // from the files of other runs.
  const std::string tag = root.filename().string() + "_escaped";
  // Four steps up from update/predownload/1_0_2 pass predownload, update and the launcher's
  // folder, and end in the folder that holds it.
  const std::string up = "../../../../" + tag;  // from update/predownload/<version>
  // One escape in six spellings: a plain climb, a climb behind a folder, an absolute path,
  // backslashes, a leading dot and a doubled slash. The number at the end tells which one got
  // through.
  const std::vector<std::string> names = {up + "_1",
                                          "QUIL_Data/../" + up + "_2",
                                          (root.parent_path() / (tag + "_3")).string(),
                                          "..\\..\\..\\..\\" + tag + "_4",
                                          "./" + up + "_5",
                                          "QUIL_Data//../" + up + "_6"};
  // Written by hand because VersionMapText derives each md5 from content, while these cases need
  // raw text there. The version sits in the md5 field of the "version" entry, a.pak matches the
  // installed one, and size 8 is the length of "escaped!".
  auto mapWith = [](const std::string& version, const std::string& name, const std::string& md5) {
    Json::Value map(Json::objectValue);
    map["version"]["md5"] = version;
    map["a.pak"]["md5"] = dltest::Md5Of("aaaa");
    map["a.pak"]["size"] = 4;
    map[name]["md5"] = md5;
    map[name]["size"] = 8;
    return JsonToStyledText(map);
  };
  // A well-formed md5, so that in the name cases the name alone can be the reason for a refusal.
  const std::string goodMd5 = dltest::Md5Of("escaped!");
  struct Case {
    std::string where;
    std::string map;        // the next version's map, or empty: the honest one
    std::string patchList;  // empty: the honest one
    std::string dialog;     // the start of the error told, or empty: none
  };
  const std::string kBadMap = "PreDlc parse remote Failed: :";
  std::vector<Case> cases;
  for (const std::string& name : names) {
    cases.push_back({"map name " + name, mapWith("1_0_2", name, goodMd5), "", kBadMap});
    cases.push_back({"patch list name " + name, "", mapWith("1_0_1", name, goodMd5), ""});
  }
  // An md5 becomes a file name in the version's folder, so one with path parts would leave the
  // folder just as a name would.
  for (const std::string& md5 : {up + "_7", "/" + tag + "_8", std::string("../") + goodMd5}) {
    cases.push_back({"map md5 " + md5, mapWith("1_0_2", "c.pak", md5), "", kBadMap});
    cases.push_back({"patch list md5 " + md5, "", mapWith("1_0_1", "b.pak", md5), ""});
  }
  // The version names the folder itself. 1_0_2/../../../../x begins with the right version, steps
  // back out of it and climbs three more levels, to beside the launcher's folder.
  for (const std::string& version :
       {up + "_9", "1_0_2/" + up + "_10", "1_0_2/../../../../" + tag + "_11",
        (root.parent_path() / (tag + "_12")).string()}) {
    cases.push_back(
        {"map version " + version, mapWith(version, "c.pak", goodMd5), "", "PreDlc check failed:"});
  }

  auto outside = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(root.parent_path())) {
      if (entry.path().filename().string().starts_with(tag)) found.push_back(entry.path());
    }
    // Also looks inside the launcher's folder, for a name that was taken literally, as one with
    // backslashes is where they do not separate folders. Paths are made relative so that just the
    // part below the root is tested.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string relative = std::filesystem::relative(entry.path(), root).string();
      if (relative.find("escaped") != std::string::npos) found.push_back(relative);
    }
    return found;
  };
  const std::string honestPatchList = VersionMapText("1_0_1", {{"b.pak", kPatch}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Removes the parent of the version folders, since the version is among the things that vary
    // here.
    std::filesystem::remove_all(LauncherFile("update/predownload"));
    context().preDownloadWanted = true;
    context().preDownloadFolders.clear();
    if (c.map.empty()) {
      ServeNext(kNext);
    } else {
      servers_.ServeFile("next/version_map.txt", c.map);
    }
    servers_.ServeFile("next/patchs/1_0_1/patch_list.txt",
                       c.patchList.empty() ? honestPatchList : c.patchList);
    const size_t boxesBefore = window_.Boxes().size();
    ASSERT_TRUE(Run());
    EXPECT_EQ(outside(), std::vector<std::string>{});
    if (!c.dialog.empty()) {
      const auto boxes = window_.Boxes();
      ASSERT_EQ(boxes.size(), boxesBefore + 1);
      EXPECT_NE(boxes.back().detail.literal.find(c.dialog), std::string::npos)
          << boxes.back().detail.literal;
      EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_NONE));
      EXPECT_FALSE(Exists(Folder("tmp_predownload_version_map.txt")));
      EXPECT_FALSE(Exists(Folder("predownload_version_map.txt")));
      boxes.back().callback(1);
      OnWorker([] { return 0; });
      // The honest run below puts a new machine into this slot, so the refused one must have left
      // it.
      ASSERT_EQ(context().PreDownloadStateSlot(), nullptr);
    } else {
      // A list it cannot read is no list: every file comes whole.
      EXPECT_EQ(window_.Boxes().size(), boxesBefore);
      // patchOption is still 2, so a whole b.pak shows that the patch list was dropped.
      EXPECT_EQ(ReadFile(Folder(dltest::Md5Of(kNext.at("b.pak")))), kNext.at("b.pak"));
      EXPECT_EQ(ReadFile(Folder("predownload_version_map.txt")), VersionMapText("1_0_2", kNext));
    }

    // The next honest reply completes the pre-download.
    ServeNext(kNext);
    servers_.ServeFile("next/patchs/1_0_1/patch_list.txt", honestPatchList);
    context().preDownloadWanted = true;
    ASSERT_TRUE(Run());
    EXPECT_EQ(ReadFile(Folder("predownload_version_map.txt")), VersionMapText("1_0_2", kNext));
    EXPECT_EQ(ReadFile(Folder(dltest::Md5Of(kNext.at("c.pak")))), kNext.at("c.pak"));
    EXPECT_EQ(Views().back(), static_cast<uintptr_t>(PREDLC_VIEW_FINISH));
    // After a patch list case the same version has now finished twice since the list was cleared,
    // and still it is recorded once.
    EXPECT_EQ(context().preDownloadFolders, std::vector<std::string>{"1_0_2"});
    EXPECT_EQ(outside(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace updtest
