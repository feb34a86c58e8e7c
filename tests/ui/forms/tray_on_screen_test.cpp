// The tray icon of the real launcher on the test display: its double click
// brings the hidden window back and starts a launcher check, its exit item
// ends the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "core/context/window_messages.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo's content service on loopback, its request log in a file.
class DemoService {
 public:
  explicit DemoService(const fs::path& root) : root_(root) {
    fs::create_directories(root_);
    const fs::path portFile = root_ / "port";
    server_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "exec \"$0\" --root \"$1\" --port 0 --port-file \"$2\" "
                                 "--version 10077_0_1 > \"$3\"",
                                 kToolsDir + "/demo_server", (root_ / "content").string(),
                                 portFile.string(), (root_ / "server.log").string()},
        root_.string());
    testsupport::WaitUntil([&] { return !ReadAll(portFile).empty() || !server_->Running(); }, 60s);
    port_ = std::atoi(ReadAll(portFile).c_str());
  }
  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // The gate requests so far.
  size_t GateRequests() const {
    std::istringstream log(ReadAll(root_ / "server.log"));
    size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find("GET /gate/get/urls") != std::string::npos) ++count;
    }
    return count;
  }
  std::string Log() const { return ReadAll(root_ / "server.log"); }

 private:
  fs::path root_;
  int port_ = 0;
  std::unique_ptr<testsupport::ChildProcess> server_;
};

TEST(TrayOnScreen, DoubleClickShowsTheWindowAndChecksAndExitEnds) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("tray_on_screen");
  DemoService demo(screen.folder().parent_path() / "server");
  ASSERT_GT(demo.port(), 0);
  fs::create_directories(screen.folder() / "save");
  std::ofstream(screen.folder() / "save/setting.json")
      << "{\"GateURLs\": \"" << demo.Base() << "gate/\", \"DlcURLs\": \"" << demo.Base()
      << "cdn/\", \"TrackURL\": \"" << demo.Base() << "track/json_track?token=t\", "
      << "\"AttributionURL\": \"" << demo.Base() << "v1/adjust\", \"PublicIpURL\": \""
      << demo.Base() << "ip\"}";
  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);

  // The start-up checks end; then nothing more is asked of the gate.
  size_t settled = 0;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const size_t before = demo.GateRequests();
        std::this_thread::sleep_for(3s);
        settled = demo.GateRequests();
        return settled > 0 && settled == before;
      },
      90s))
      << demo.Log();

  screen.table().SendMessage(window, LM_HIDE_WINDOW, 0, 0);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 10s));
  Json::Value doubleClick;
  doubleClick["op"] = "tray";
  doubleClick["action"] = "doubleclick";
  const auto reply = screen.probe().Ask(doubleClick);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE((*reply)["ok"].asBool()) << (*reply)["error"].asString();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        const auto entry = screen.MainWindowEntry();
        return screen.table().IsVisible(window) && entry && (*entry)["visible"].asBool();
      },
      10s));
  TakeScreenshot("tray_double_click");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return demo.GateRequests() > settled; }, 30s))
      << demo.Log();

  // The menu's exit ends the program.
  Json::Value exitItem;
  exitItem["op"] = "tray";
  exitItem["action"] = "command";
  exitItem["id"] = LM_EXIT;
  EXPECT_TRUE(screen.probe().Ask(exitItem).has_value());
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
