// The real launcher.exe with and without a display: thread 0 runs inside
// GTK's main loop on the screen's host, or headless, and answers the test
// probe either way; SIGTERM ends it in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "support/child_process.h"
#include "ui/gtk/xvfb_session.h"
#include "ui/kit/probe/probe_client.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(LauncherOnDisplay, ThreadZeroAnswersTheProbeOnTheScreensHostOrHeadless) {
  REQUIRE_XVFB();
  struct Case {
    const char* name;
    bool display;
    std::vector<int> workArea;
  };
  const Case cases[] = {
      {"on the test display", true, {0, 0, 1600, 900}},
      {"without a display", false, {0, 0, 1920, 1040}},
  };
  for (const Case& c : cases) {
    // The flag prints as 1 or 0, so the cases use launcher_1 and launcher_0 and share no files.
    const fs::path root =
        gtktest::XvfbSession::ScratchFolder() + "/launcher_" + std::to_string(c.display);
    const fs::path folder = root / "launcher";
    const fs::path runtime = root / "runtime";
    fs::create_directories(folder);
    fs::create_directories(runtime);
    // The XDG rules want the runtime folder open to its owner alone.
    chmod(runtime.c_str(), 0700);
    fs::copy_file(LAUNCHER_EXE, folder / "launcher.exe", fs::copy_options::overwrite_existing);
    // Without a display the entry is a bare "DISPLAY=", which names no X server to open.
    std::vector<std::string> env = {
        "XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + (root / "home").string(),
        "LAUNCHER_TEST_PROBE=1",
        "DISPLAY=" + (c.display ? gtktest::XvfbSession::Display() : std::string())};
    const char* oldRuntime = getenv("XDG_RUNTIME_DIR");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string keep = oldRuntime != nullptr ? oldRuntime : "";
    // The probe client runs in this process and is given no path, so this process gets the same
    // runtime folder as the launcher.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    {
      testsupport::ChildProcess launcher({(folder / "launcher.exe").string()}, root.string(), env);
      ASSERT_TRUE(launcher.started());
      ui::ProbeClient client;
      ASSERT_TRUE(client.WaitForProbe(30s)) << c.name;
      std::optional<Json::Value> reply;
      // The probe window may be up before thread 0 takes tasks.
      ASSERT_TRUE(testsupport::WaitUntil(
          [&] {
            Json::Value request;
            request["op"] = "windows";
            // An empty reply means no answer yet, and the question is put again until 30 seconds
            // have passed.
            reply = client.Ask(request);
            return reply.has_value();
          },
          30s))
          << c.name;
      EXPECT_TRUE((*reply)["ok"].asBool()) << c.name;
      std::vector<int> area;
      for (const Json::Value& edge : (*reply)["workArea"]) area.push_back(edge.asInt());
      // The two areas tell the hosts apart: 1600 by 900 is the size Xvfb is started with, while
      // the headless host reports 1920 by 1040.
      EXPECT_EQ(area, c.workArea) << c.name;
      launcher.Signal(SIGTERM);
      EXPECT_EQ(launcher.WaitForExit(60s), std::optional<int>(0)) << c.name;
    }
    // A variable that was unset, or set but empty, ends up unset.
    if (keep.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    }
  }
}

}  // namespace
