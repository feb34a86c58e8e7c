// The real launcher.exe on the test display with the probe on, in a
// launcher folder and window-table folder of its own: started, asked
// through the probe and the window table, and ended. The test process
// takes the launcher's window-table folder while the launcher runs.
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_queries.h"
#include "support/child_process.h"
#include "ui/gtk/xvfb_session.h"
#include "ui/kit/probe/probe_client.h"

namespace formstest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline const std::string kToolsDir = TOOLS_DIR;

// The probe's entry of the first kit window of a class.
inline std::optional<Json::Value> WindowEntry(ui::ProbeClient& probe,
                                              const std::string& windowClass) {
  Json::Value request;
  request["op"] = "windows";
  const auto reply = probe.Ask(request);
  if (!reply) return std::nullopt;
  for (const Json::Value& window : (*reply)["windows"]) {
    if (window["class"].asString() == windowClass) return window;
  }
  return std::nullopt;
}

// Whether the probe's close of that kit window's frame was taken.
inline bool Closes(ui::ProbeClient& probe, const std::string& windowClass) {
  Json::Value request;
  request["op"] = "close";
  request["window"] = windowClass;
  const auto reply = probe.Ask(request);
  return reply && (*reply)["ok"].asBool();
}

class LauncherOnScreen {
 public:
  explicit LauncherOnScreen(const std::string& name)
      : root_(gtktest::XvfbSession::ScratchFolder() + "/" + name) {
    fs::remove_all(root_);
    fs::create_directories(folder());
    fs::create_directories(runtime());
    chmod(runtime().c_str(), 0700);
    fs::copy_file(LAUNCHER_EXE, folder() / "launcher.exe", fs::copy_options::overwrite_existing);
    const char* old = getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = old != nullptr;
    if (hadRuntime_) oldRuntime_ = old;
    setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
  }
  ~LauncherOnScreen() {
    launcher_.reset();
    if (hadRuntime_) {
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  fs::path folder() const { return root_ / "launcher"; }
  fs::path runtime() const { return root_ / "runtime"; }
  std::vector<std::string> Environment() const {
    std::vector<std::string> environment = {
        "XDG_RUNTIME_DIR=" + runtime().string(), "HOME=" + (root_ / "home").string(),
        "LAUNCHER_TEST_PROBE=1", "DISPLAY=" + gtktest::XvfbSession::Display()};
    environment.insert(environment.end(), extraEnvironment_.begin(), extraEnvironment_.end());
    return environment;
  }
  // A "NAME=value" the launcher gets besides the usual ones.
  void AddEnvironment(const std::string& entry) { extraEnvironment_.push_back(entry); }
  std::unique_ptr<testsupport::ChildProcess> Run() const {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{(folder() / "launcher.exe").string()}, root_.string(),
        Environment());
  }

  // Starts the launcher and waits until its main window is listed by the
  // probe and marked in the window table; the window's table handle.
  WindowHandle Start() {
    launcher_ = Run();
    if (!launcher_->started() || !probe_.WaitForProbe(30s)) return kNoWindow;
    WindowHandle window = kNoWindow;
    testsupport::WaitUntil(
        [&] {
          window = FirstWindowMarkedWithOwnHandle(table_, "_ZEB_LAUNCHER_TW");
          return window != kNoWindow && MainWindowEntry().has_value();
        },
        30s);
    return window;
  }

  // The probe's entry of the main window, once it is a kit window.
  std::optional<Json::Value> MainWindowEntry() { return WindowEntry(probe_, "Launcher"); }

  testsupport::ChildProcess& launcher() { return *launcher_; }
  ui::ProbeClient& probe() { return probe_; }
  UserWindowTable& table() { return table_; }

 private:
  fs::path root_;
  bool hadRuntime_ = false;
  std::string oldRuntime_;
  std::vector<std::string> extraEnvironment_;
  std::unique_ptr<testsupport::ChildProcess> launcher_;
  ui::ProbeClient probe_;
  UserWindowTable table_;
};

// A screenshot of the display as a test artefact in the build folder.
inline std::string TakeScreenshot(const std::string& name) {
  fs::create_directories(FORMS_ARTIFACT_DIR);
  const std::string path = std::string(FORMS_ARTIFACT_DIR) + "/" + name + ".png";
  EXPECT_TRUE(gtktest::Screenshot(path)) << path;
  return path;
}

}  // namespace formstest
