// Helpers for the apply and pre-download tests: the patch container of
// made_patch.h, maps filled from file contents, a process
// that keeps a file busy, and a loop that runs the engine and the current
// state on the worker until a condition holds.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/versions/version_map.h"
#include "download/download_manager.h"
#include "download/fake_content_server.h"
#include "fake_update_servers.h"
#include "made_patch.h"
#include "pipeline_harness.h"
#include "platform/busy_files.h"
#include "platform/process_launcher.h"
#include "state_fixture.h"

namespace updtest {

inline VersionMap MapOf(const FileSet& files) {
  VersionMap map;
  for (const auto& [name, content] : files) {
    map[name] = {dltest::Md5Of(content), static_cast<int32_t>(content.size())};
  }
  return map;
}

// A child that keeps a file busy until the test ends: either by running
// from it (the program is the file) or through an open descriptor held by
// a program from elsewhere.
class BusyHolder {
 public:
  static BusyHolder RunningFrom(const std::string& program) {
    return BusyHolder(StartProcess(program, {"30"}, "", ChildReaping::Caller), program);
  }
  static BusyHolder HoldingOpen(const std::string& file) {
    return BusyHolder(StartProcess("/bin/sh", {"-c", "exec 3<\"$0\"; exec sleep 30", file}, "",
                                   ChildReaping::Caller),
                      file);
  }
  BusyHolder(BusyHolder&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ~BusyHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // True while the child lives (a zombie counts as ended).
  bool Alive() const {
    if (pid_ <= 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  BusyHolder(ProcessStart start, const std::string& file) : pid_(start.pid) {
    EXPECT_TRUE(start.ok()) << "cannot start a holder: " << start.error;
    for (int i = 0; i < 500 && !IsFileBusyNow(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(IsFileBusyNow(file)) << file;
  }
  pid_t pid_ = -1;
};

class EngineStateTest : public StateTest {
 protected:
  // Runs the engine's step and the current state's Process on the worker,
  // as the worker tick does, until done() holds there or the time passes.
  bool RunWorkerUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      const bool reached = OnWorker([&done] {
        if (done()) return true;
        DownloadManager::GetInstance().Process();
        LauncherContext& context = LauncherContext::Instance();
        if (State* state = context.CurrentState()) state->Process();
        if (State* machine = context.PreDownloadStateSlot()) machine->Process();
        return false;
      });
      if (reached) return true;
      PumpUi();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // The servers' content list as the engine's, on the worker.
  void UseContentServer(const std::string& base) {
    OnWorker([&base] {
      DownloadManager::GetInstance().cdnUrls = {base};
      return 0;
    });
  }
};

}  // namespace updtest
