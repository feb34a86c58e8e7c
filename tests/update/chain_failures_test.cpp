// How the game chain fails against misbehaving servers: each failure rests
// in ExceptionState with the failing state's texts, shows the error dialog
// with retry and sends the "exception" event; retry after the cause is gone
// completes the install.
#include <gtest/gtest.h>

#include <functional>

#include "core/text/json_text.h"
#include "pipeline_harness.h"

namespace updtest {
namespace {

constexpr char kVersion[] = "10076_3_1";
constexpr char kSavedNote[] = "The information has been saved to file:exception/response.txt";

// One way to break the servers and what the chain must report for it. The cause runs after the
// servers are reset to a working build, so each case holds exactly one fault.
struct FailureCase {
  const char* name;
  std::function<void(FakeUpdateServers&)> cause;
  // 0 stands for a failure without a code; the dialog and the event then start directly with the
  // text.
  int code;
  std::string text;    // errorText starts with this
  std::string detail;  // errorDetail starts with this
};

// All cases share one harness, so every case after the first starts from the Exception state its
// predecessor left. That also checks that a new game check can leave that state.
TEST(ChainFailuresTest, EachFailureRestsWithItsTextsAndTheDialog) {
  const FileSet build = GameBuild(11);
  // 6 + 300 + 7 = 313 characters, against 15 for the short page. The short reply is expected in
  // the detail itself, the long one is replaced there by the saved note. The lambda below captures
  // this string by reference, so it must outlive the loop.
  const std::string longPage = "<html>" + std::string(300, 'x') + "</html>";
  const FailureCase cases[] = {
      {"gate 500", [](FakeUpdateServers& s) { s.SetFaults("gate", {.status = 500}); }, -2,
       "Request Failed:500", "get/urls?key=WIN10TW_&udid="},
      {"short non-JSON gate reply", [](FakeUpdateServers& s) { s.SetGateReply("<html>hi</html>"); },
       0, "Parse Failed:", "<html>hi</html>"},
      {"long non-JSON gate reply", [&](FakeUpdateServers& s) { s.SetGateReply(longPage); }, 0,
       "Parse Failed:", kSavedNote},
      {"no DlcAddr", [](FakeUpdateServers& s) { s.SetGateReply(R"({"Others": "{}"})"); }, 0,
       "Invalid DlcAddr", R"({"Others": "{}"})"},
      {"bad remote map",
       [](FakeUpdateServers& s) { s.ServeFile("version_map.txt", "{\"list\": 3"); }, 0,
       "Load Failed:", "{\"list\": 3"},
      {"wrong bytes", [](FakeUpdateServers& s) { s.ServeFile("notes.txt", "tampered\n"); }, -4, "",
       "notes.txt"},
      {"probe 403",
       [](FakeUpdateServers& s) {
         s.SetGateReply(s.GateReply(true));  // the map comes with the gate
         // With the map already delivered by the gate, the 403 is first met at a patch file, which
         // is why the detail names QUIL.exe.patch and not the map.
         s.SetFaults("cdn", {.status = 403});
       },
       -2, "", "patchs//QUIL.exe.patch"},
      {"remote entry ../evil",
       [](FakeUpdateServers& s) {
         // The entry is well formed apart from its name: 32 hex digits, and size 4 like the served
         // "evil". The whole map is refused with Load Failed, not just this entry.
         s.ServeFile("version_map.txt",
                     R"({"version": {"md5": "10076_3_1"},
                        "../evil": {"md5": "0123456789abcdef0123456789abcdef", "size": 4}})");
         s.ServeFile("../evil", "evil");
       },
       0, "Load Failed:", "{"},
  };
  // Declared before the harness, so destroyed after it: the servers outlast the client that talks
  // to them.
  FakeUpdateServers servers;
  PipelineHarness harness(servers);
  harness.Start();
  ASSERT_TRUE(harness.WaitForState(StateTypeId::EnterGame));
  for (const FailureCase& c : cases) {
    // Undo the previous case first, or the gate's 500 from the first case would still answer in
    // the second. The cause has to come after these resets, which would otherwise wipe it out.
    servers.ServeGame(kVersion, build);
    servers.SetGateReply(servers.GateReply(false));
    servers.SetFaults("gate", {});
    servers.SetFaults("cdn", {});
    c.cause(servers);
    // Boxes and events pile up over the cases, so each case compares against the counts taken
    // before its run.
    const size_t boxes = harness.window().Boxes().size();
    const size_t events = servers.TrackBodies().size();

    ASSERT_EQ(harness.RunGameCheck(), StateTypeId::Exception) << c.name;
    const PipelineHarness::Failure failure = harness.CurrentFailure();
    EXPECT_EQ(failure.code, c.code) << c.name;
    EXPECT_TRUE(failure.text.starts_with(c.text)) << c.name << ": " << failure.text;
    EXPECT_TRUE(failure.detail.starts_with(c.detail)) << c.name << ": " << failure.detail;

    ASSERT_EQ(harness.window().Boxes().size(), boxes + 1) << c.name;
    const MsgBoxRequest box = harness.window().Boxes().back();
    EXPECT_EQ(box.title.key, "STRING_ERROR_NOTICE");
    EXPECT_EQ(box.content.literal, "Update failed");
    // For the first case this gives "-2", a line break, then "Request
    // Failed:500(get/urls?key=...)". It is built from the state's full texts, so the dialog must
    // match exactly, not just by prefix.
    const std::string information = (c.code != 0 ? std::to_string(c.code) + "\n" : "") +
                                    failure.text + "(" + failure.detail + ")";
    EXPECT_EQ(box.detail.literal, information) << c.name;
    EXPECT_EQ(box.noButton.key, "STRING_CANCEL");
    EXPECT_EQ(box.yesButton.key, "STRING_ERROR_RETRY");
    EXPECT_TRUE(harness.context().errorShown.load());
    // The event carries the same text; it is sent at once from the worker.
    ASSERT_TRUE(harness.StepUntil([&] { return servers.TrackBodies().size() > events; }));
    Json::Value event;
    std::string errors;
    ASSERT_TRUE(ParseJsonText(servers.TrackBodies().back(), event, errors));
    EXPECT_EQ(event["action_type"].asString(), "exception") << c.name;
    EXPECT_EQ(event["print_info"].asString(), information) << c.name;
  }
  // Checked after the last case: the page is stored whole, and the failures that followed did not
  // replace it.
  EXPECT_EQ(ReadFile(harness.LauncherFile("exception/response.txt")), longPage);
  // Nothing of the refused entry was written anywhere.
  EXPECT_FALSE(Exists(harness.folder() + "/../evil"));
  EXPECT_FALSE(Exists(harness.LauncherFile("evil")));
  EXPECT_FALSE(Exists(harness.GameFile("../evil")));
}

TEST(ChainFailuresTest, RetryAfterTheGateRecoversInstallsTheGame) {
  FakeUpdateServers servers;
  const FileSet build = GameBuild(12);
  servers.ServeGame(kVersion, build);
  servers.SetFaults("gate", {.status = 500});
  PipelineHarness harness(servers);
  harness.Start();
  ASSERT_TRUE(harness.WaitForState(StateTypeId::EnterGame));
  ASSERT_EQ(harness.RunGameCheck(), StateTypeId::Exception);
  // A copy, so the callback stays usable while the retry runs.
  const MsgBoxRequest box = harness.window().Boxes().back();
  ASSERT_TRUE(box.callback);

  servers.SetFaults("gate", {});
  // Answering the box with 1 takes the retry path, and the chain runs on from the failed state to
  // the end.
  EXPECT_EQ(harness.RunChain([&] { box.callback(1); }), StateTypeId::EnterGame);
  EXPECT_EQ(ReadFile(harness.GameFile("version_map.txt")), VersionMapText(kVersion, build));
  EXPECT_FALSE(harness.context().errorShown.load());
}

TEST(ChainFailuresTest, AnUntrustedCertificateFailsTheGateRequest) {
  FakeUpdateServers servers(ServerKind::UntrustedHttps);
  PipelineHarness harness(servers);
  harness.Start();
  ASSERT_TRUE(harness.WaitForState(StateTypeId::EnterGame));
  ASSERT_EQ(harness.RunGameCheck(), StateTypeId::Exception);
  const PipelineHarness::Failure failure = harness.CurrentFailure();
  EXPECT_EQ(failure.code, -2);
  EXPECT_TRUE(failure.text.starts_with("Request Failed:")) << failure.text;
  // Something must follow the prefix: a failed handshake has no HTTP status to append, so the text
  // has to carry another reason.
  EXPECT_NE(failure.text, "Request Failed:");
  // The gate never answered, so no content server was ever asked.
  EXPECT_TRUE(servers.RequestsTo("cdn").empty());
}

}  // namespace
}  // namespace updtest
