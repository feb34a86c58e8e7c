// PrepareState: the local map read or rebuilt by hashing, the gate replies
// of both chains, the pre-download it stops, and the state it goes on to.
#include "update/prepare_state.h"

#include <gtest/gtest.h>

#include "core/context/window_messages.h"
#include "core/files/md5.h"
#include "core/text/json_text.h"
#include "state_fixture.h"
#include "update/pre_download_state.h"

namespace updtest {
namespace {

// Puts PrepareState on the worker in its launcher and game modes and looks at it at two moments.
// Right after entry the gate's reply has been judged, so the result, the failure texts and the
// switches in the context can be read before Process runs. After ProcessCurrent the local version
// map, the progress values and the state it moved on to are checked. A gate failure ends
// differently in the two modes: the launcher chain goes on to the game, the game chain goes to the
// exception state.
class PrepareStateTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    context().publicIp.Set("198.51.100.1");  // no echo request
  }
  // The gate of the engine is the fake server; it answers with reply.
  void UseGate(const std::string& reply) {
    servers_.SetGateReply(reply);
    OnWorker([this] {
      DownloadManager::GetInstance().gateUrls = {servers_.Base("gate")};
      // Addresses left from an earlier reply would hide that a bad one delivered none.
      DownloadManager::GetInstance().cdnUrls.clear();
      return 0;
    });
  }
  // Enters a new PrepareState and reads it back before its Process runs.
  template <typename Read>
  auto EnterAndRead(StateMode mode, Read read) {
    Become(nullptr);  // one of the same type and mode would be refused
    Become(std::make_unique<PrepareState>(mode));
    // The read runs on the worker, where the state lives, and its result comes back by value.
    // Tests therefore hold copies and no references into a state that the next Become replaces.
    return OnWorker([&read] {
      return read(*static_cast<PrepareState*>(LauncherContext::Instance().CurrentState()));
    });
  }
  std::vector<intptr_t> Progress() {
    // The values are gathered over the whole test, so an empty list means that no state of the
    // test has reported progress.
    PumpUi();
    std::vector<intptr_t> values;
    for (const SentMessage& sent : window_.SentOf(LM_CHECK_PROGRESS)) values.push_back(sent.lParam);
    return values;
  }
  static std::string Md5(const std::string& text) { return Md5Hex(text.data(), text.size()); }

  FakeUpdateServers servers_{ServerKind::Http};
};

TEST_F(PrepareStateTest, RebuildsTheLauncherMapFromTheNamedFilesAndTheRunningLauncher) {
  for (const char* name : {"resources.zip", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf",
                           "LomaN.ttf", "LomaB.ttf", "NotoSansHans-Regular.ttf", "launcher.exe"}) {
    WriteFile(LauncherFile(name), std::string("content of ") + name);
  }
  WriteFile(LauncherFile("other.txt"), "not part of the map");
  Become(std::make_unique<PrepareState>(StateMode::LauncherFiles));  // the gate fails
  ProcessCurrent();
  // One value for each of the six named files, rising by about 90 / 6 = 15 up to 90. The launcher
  // is hashed too but reports nothing, as the next test also shows.
  EXPECT_EQ(Progress(), (std::vector<intptr_t>{15, 29, 45, 59, 75, 90}));
  const VersionMap& local = Map("_local_launcher_version_");
  // Six named files and the launcher make seven; other.txt lies in the same folder and is not
  // taken up.
  EXPECT_EQ(local.size(), 7u);
  EXPECT_EQ(local.at("LomaB.ttf").md5, Md5("content of LomaB.ttf"));
  // The size is the length of the content: 11 characters of "content of " and 12 of "launcher.exe"
  // give 23.
  EXPECT_EQ(local.at("launcher.exe"), (VersionEntry{Md5("content of launcher.exe"), 23}));
  // A failed launcher check is not the player's business.
  EXPECT_EQ(Current().typeId, StateTypeId::EnterGame);
  EXPECT_TRUE(window_.Boxes().empty());
}

TEST_F(PrepareStateTest, AReadLauncherMapTakesTheRunningLauncherInstead) {
  WriteFile(LauncherFile("launcher.exe"), "running");
  // The map records a launcher of other content than the one on disk, and a cef/a.pak that is not
  // on disk at all. The launcher's entry must be replaced by the file's own md5 and size 7, while
  // the other is taken from the map as it stands.
  WriteFile(LauncherFile("launcher_version_map.txt"),
            VersionMapText("1.0.0", {{"launcher.exe", "recorded"}, {"cef/a.pak", "a"}}));
  Become(std::make_unique<PrepareState>(StateMode::LauncherFiles));
  ProcessCurrent();
  EXPECT_TRUE(Progress().empty());  // nothing hashed but the launcher
  const VersionMap& local = Map("_local_launcher_version_");
  EXPECT_EQ(local.at("launcher.exe"), (VersionEntry{Md5("running"), 7}));
  EXPECT_EQ(local.at("cef/a.pak").md5, Md5("a"));
}

TEST_F(PrepareStateTest, RebuildsTheGameMapWithoutTheLauncherFoldersAndWithRenamedCopies) {
  // saved.txt begins like the save folder that is left out, so it shows that whole folder names
  // are compared and not their first letters.
  const FileSet kept = {{"QUIL.exe", "exe"}, {"QUIL_Data/x.pak", "pak"}, {"saved.txt", "s"}};
  for (const auto& [name, content] : kept) WriteFile(GameFile(name), content);
  // Folders that do not belong in the game's map. save is left out at the top and below QUIL_Data.
  for (const char* left : {"save/a", "QUIL_Data/save/b", "update/u", "exception/e", "cef_temp/c"}) {
    WriteFile(GameFile(left), "left out");
  }
  WriteFile(GameFile("QUIL_Data/mapped.dat"), "mapped");
  // The folder holds just the first of these two names. The rebuilt map must list the content
  // under both, with the same md5, so the second key comes from the rename map and not from a
  // file.
  context().fileRenameMap = {{"QUIL_Data/mapped.dat", "QUIL_Data/on_disk.dat"}};
  // The same keys whether or not the folder ends in a separator.
  for (const std::string& gamePath : {gameFolder_, gameFolder_ + "/"}) {
    SettingsRecord settings = context().settings.Get();
    settings.gamePath = gamePath;
    context().settings.Set(settings);
    Become(std::make_unique<PrepareState>(StateMode::GameFiles));
    ProcessCurrent();
    const VersionMap& local = Map("_local_game_version_");
    std::vector<std::string> keys;
    for (const auto& [key, entry] : local) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"QUIL.exe", "QUIL_Data/mapped.dat", "QUIL_Data/on_disk.dat",
                                        "QUIL_Data/x.pak", "saved.txt"}))
        << gamePath;
    EXPECT_EQ(local.at("QUIL_Data/on_disk.dat").md5, Md5("mapped"));
    // Leaves the state that Process went on to, so that the second pass starts without one.
    OnWorker([] {
      LauncherContext::Instance().ChangeState(nullptr);
      return 0;
    });
  }
}

TEST_F(PrepareStateTest, LauncherGateRepliesAreReadFromOthers) {
  // Others goes in as raw JSON, so a case can give it the wrong type, such as an object where text
  // is wanted.
  auto reply = [](const std::string& others, const std::string& top = "") {
    return "{" + top + (top.empty() ? "" : ", ") + "\"Others\": " + others + "}";
  };
  // Turns JSON into a JSON string that holds it: {"a":1} becomes "{\"a\":1}", the form in which
  // the launcher chain reads Others.
  auto othersText = [](const std::string& json) { return JsonToCompactText(Json::Value(json)); };
  const struct {
    std::string reply;
    int result;
    std::vector<std::string> cdn;
  } cases[] = {
      // Only at the top level: the launcher chain does not take it.
      {R"({"DlcAddr": ["http://cdn/"]})", -1, {}},
      {reply(othersText(R"({"DlcAddr": ["http://c1/", "http://c2/"]})")),
       1,
       {"http://c1/", "http://c2/"}},
      // No content server is a failure, not an update with nothing to do.
      {reply(othersText(R"({"DlcAddr": []})")), -1, {}},
      {reply(othersText(R"({"DlcAddr": 7})")), -1, {}},
      {reply(R"({"DlcAddr": "http://c1/"})"), -1, {}},  // "Others" must be text
      {reply(othersText("[1, 2]")), -1, {}},
      {"<html>500</html>", -1, {}},
  };
  for (const auto& c : cases) {
    UseGate(c.reply);
    // The result and the address list are copied in the same worker task, so they belong to the
    // same reply.
    const auto [result, cdn] = EnterAndRead(StateMode::LauncherFiles, [](const PrepareState& s) {
      return std::make_pair(s.result, DownloadManager::GetInstance().cdnUrls);
    });
    EXPECT_EQ(result, c.result) << c.reply;
    EXPECT_EQ(cdn, c.cdn) << c.reply;
  }
}

TEST_F(PrepareStateTest, LauncherGateSwitchesAreTakenOnlyWithTheirTypes) {
  auto gate = [](const std::string& others) {
    Json::Value reply(Json::objectValue);
    reply["Others"] = others;
    return JsonToStyledText(reply);
  };
  // Every switch comes with its right type here, which gives the second reply values to keep.
  // DlcAddr is a single text this time and counts as well as a list does.
  UseGate(gate(R"({"DlcAddr": "http://c/", "PatchOption": 3, "UseWebExtraParam": true,
      "DeleteLogTXT": true, "PreDlcCheck": true, "TransToGame": {"ticket": 5},
      "ActivityAddr": "https://act/", "ForceUpdateLauncher": "1"})"));
  EXPECT_EQ(EnterAndRead(StateMode::LauncherFiles, [](const PrepareState& s) { return s.result; }),
            1);
  EXPECT_EQ(context().patchOption.load(), 3);
  EXPECT_TRUE(context().useWebExtraParam.load());
  EXPECT_TRUE(context().deleteLogTxt.load());
  EXPECT_TRUE(context().preDlcCheck.load());
  EXPECT_EQ(context().activityAddr.Get(), "https://act/");
  EXPECT_TRUE(context().forceUpdateLauncher.load());
  Json::Value trans;
  std::string errors;
  // TransToGame is written to a file as JSON. It is parsed again instead of compared as text, so
  // its layout does not matter.
  ASSERT_TRUE(ParseJsonText(ReadFile(LauncherFile("save/TransToGame")), trans, errors));
  EXPECT_EQ(trans["ticket"].asInt(), 5);

  // PatchOption is no whole number, UseWebExtraParam no boolean and ActivityAddr no text, so all
  // three keep what the first reply set. A switch of the wrong type does not fail the reply: the
  // result is still 1.
  UseGate(gate(R"({"DlcAddr": "http://c/", "PatchOption": 2.5, "UseWebExtraParam": "yes",
      "ActivityAddr": 7, "ForceUpdateLauncher": ""})"));
  EXPECT_EQ(EnterAndRead(StateMode::LauncherFiles, [](const PrepareState& s) { return s.result; }),
            1);
  EXPECT_EQ(context().patchOption.load(), 3);  // kept
  EXPECT_TRUE(context().useWebExtraParam.load());
  EXPECT_EQ(context().activityAddr.Get(), "https://act/");
  // This value has the right type, so it is taken and clears the flag that the first reply had
  // set.
  EXPECT_FALSE(context().forceUpdateLauncher.load());
}

TEST_F(PrepareStateTest, GameGateRepliesAndTheirFailureTexts) {
  // Short replies are shown whole in the detail, long ones go to a file and the detail names that
  // file. The replies here put the limit between 100 and 181 bytes.
  const std::string shortJunk(100, '#');
  const std::string longJunk(200, '#');
  // Valid JSON padded to 181 bytes, so it gets past the parser and fails for its missing address
  // while still being too long to show.
  const std::string noAddress = R"({"Others": "{}", "padding": ")" + std::string(150, 'p') + "\"}";
  const struct {
    std::string reply;
    int result;
    std::string text;  // the start of errorText
    std::string detail;
  } cases[] = {
      {shortJunk, -1, "Parse Failed:", shortJunk},
      {longJunk, -1,
       "Parse Failed:", "The information has been saved to file:exception/response.txt"},
      {R"({"Others": "{}"})", -1, "Invalid DlcAddr", R"({"Others": "{}"})"},
      {noAddress, -1, "Invalid DlcAddr",
       "The information has been saved to file:exception/response.txt"},
      {R"({"DlcAddr": []})", -1, "Invalid DlcAddr", R"({"DlcAddr": []})"},
      {R"({"DlcAddr": "http://c/"})", 1, "", ""},
  };
  for (const auto& c : cases) {
    UseGate(c.reply);
    const auto [result, text, detail] =
        EnterAndRead(StateMode::GameFiles, [](const PrepareState& s) {
          return std::make_tuple(s.result, s.errorText, s.errorDetail);
        });
    EXPECT_EQ(result, c.result) << c.reply;
    EXPECT_TRUE(text.starts_with(c.text)) << text;
    EXPECT_EQ(detail, c.detail) << c.reply;
  }
  // Two of the replies were long enough for the file. It holds exactly the later one, so each
  // write replaces the one before, and the short replies leave it alone.
  EXPECT_EQ(ReadFile(LauncherFile("exception/response.txt")), noAddress);

  servers_.SetFaults("gate", {.status = 500});
  const auto [code, text, detail] = EnterAndRead(StateMode::GameFiles, [](const PrepareState& s) {
    return std::make_tuple(s.errorCode, s.errorText, s.errorDetail);
  });
  // A request that fails has its own code; the status goes into the text and the request that was
  // sent into the detail.
  EXPECT_EQ(code, -2);
  EXPECT_EQ(text, "Request Failed:500");
  EXPECT_TRUE(detail.starts_with("get/urls?key=WIN10TW_&udid=")) << detail;
  // In game mode the failed gate stops the chain, where the launcher's mode passes it over without
  // a dialog.
  ProcessCurrent();
  EXPECT_EQ(Current().typeId, StateTypeId::Exception);
}

TEST_F(PrepareStateTest, AGameMapInTheGateReplySkipsTheRemoteRequest) {
  const std::string map = VersionMapText("10076_3_1", {{"QUIL.exe", "exe"}});
  auto gate = [](const Json::Value& cdn) {
    Json::Value reply(Json::objectValue);
    reply["DlcAddr"] = "http://c/";
    reply["CDN"] = cdn;
    return JsonToStyledText(reply);
  };
  // CDN has to be text that parses as a map whose names stay in the folder. The third case has a
  // well-formed md5 and size, so its name alone makes it refused.
  const struct {
    Json::Value cdn;
    bool taken;
  } cases[] = {
      {Json::Value(map), true},
      {Json::Value("{not a map"), false},
      {Json::Value(R"({"../evil": {"md5": "0123456789abcdef0123456789abcdef", "size": 1}})"),
       false},
      {Json::Value(5), false},
  };
  for (const auto& c : cases) {
    // The first case is taken and leaves its versions and its tmp map behind. Without this reset
    // they would still be there when a refused map is checked.
    context().remoteGameVersion.Set("");
    context().downloadGameVersion.Set("");
    std::filesystem::remove(GameFile("tmp_version_map.txt"));
    UseGate(gate(c.cdn));
    EXPECT_EQ(
        EnterAndRead(StateMode::GameFiles, [](const PrepareState& s) { return s.gotRemoteMap; }),
        c.taken);
    ProcessCurrent();
    // A refused map is no failure: the chain just asks for the remote map as it does without one.
    EXPECT_EQ(Current().typeId, c.taken ? StateTypeId::CheckVersion : StateTypeId::RequestRemote);
    EXPECT_EQ(context().remoteGameVersion.Get(), c.taken ? "10076_3_1" : "");
    EXPECT_EQ(context().downloadGameVersion.Get(), c.taken ? "10076_3_1" : "");
    EXPECT_EQ(Exists(GameFile("tmp_version_map.txt")), c.taken);
    OnWorker([] {
      LauncherContext::Instance().ChangeState(nullptr);
      return 0;
    });
  }
  EXPECT_EQ(ReadFile(GameFile("tmp_version_map.txt")), "");
}

TEST_F(PrepareStateTest, StopsThePreDownloadAndWantsItAgainUnlessPaused) {
  for (const bool paused : {false, true}) {
    context().preDownloadPaused = paused;
    // The flag starts as the opposite of what is expected, so each pass has to change it: from
    // false to true when not paused, from true to false when paused.
    context().preDownloadWanted = paused;
    OnWorker([] {
      auto machine = std::make_unique<PreDownloadState>();
      // The step is set by hand and Enter is not called, so the slot holds a machine that counts
      // as downloading without any transfer of its own.
      machine->step = PreDownloadStep::Download;
      LauncherContext::Instance().SetPreDownloadState(std::move(machine));
      return 0;
    });
    Become(nullptr);
    Become(std::make_unique<PrepareState>(StateMode::GameFiles));
    // The slot is already empty after entry; Process is not needed for the stop.
    EXPECT_EQ(OnWorker([] { return LauncherContext::Instance().PreDownloadStateSlot(); }), nullptr);
    EXPECT_EQ(context().preDownloadWanted.load(), !paused);
  }
  PumpUi();
  const std::vector<SentMessage> views = window_.SentOf(LM_PREDLC_VIEW);
  // One view message for each pass, so the pre-download is taken off the window whether or not it
  // was paused.
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].lParam, -1);
  EXPECT_EQ(views[0].wParam, static_cast<uintptr_t>(-1));
}

}  // namespace
}  // namespace updtest
