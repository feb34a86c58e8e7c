// A quit while the worker waits on a silent server: the UI thread clears
// the engine's running flag before it stops the worker, so the request ends
// and the whole run is over within moments, not after a time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/thread_registry.h"
#include "core/context/context_services.h"
#include "core/context/launcher_context.h"
#include "core/scratch_folder.h"
#include "core/startup/main_thread.h"
#include "core/startup/thread_ids.h"
#include "download/download_engine_install.h"
#include "download/download_manager.h"
#include "download/fake_content_server.h"

namespace dltest {
namespace {

void IgnoreResponse(uint32_t, int, const std::string&, const uint8_t*, int, const std::string&) {}

class QuittingUiHost : public UiHost {
 public:
  QuittingUiHost(nbase::FrameworkThread& thread, std::string url)
      : thread_(thread), url_(std::move(url)) {}

  bool SendToWindow(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return true; }
  bool ShowMsgBox(MsgBoxRequest) override { return true; }
  bool ShowOptionsBox(WindowHandle, OptionsBoxRequest) override { return true; }

  void Start() override {
    nbase::PostTaskToThread(kWorkerThread, [this] {
      requestStarted = true;
      DownloadManager::GetInstance().GetToMemory(url_, "", IgnoreResponse, 1);
      requestEnded = true;
    });
    // Quit once the worker is inside the request.
    std::thread([this] {
      while (!requestStarted) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      thread_.Quit();
    }).detach();
  }

  std::atomic<bool> requestStarted{false};
  std::atomic<bool> requestEnded{false};

 private:
  nbase::FrameworkThread& thread_;
  std::string url_;
};

TEST(QuitDuringRequest, EndsPromptlyWhileTheServerStaysSilent) {
  coretest::ScratchFolder folder;
  folder.EnterAsWorkingFolder();
  LauncherContext::ResetForTesting();
  LauncherContext& context = LauncherContext::Instance();
  InstallDownloadEngine(context);

  FakeContentServer server;
  server.AddFile("ip", "203.0.113.5");
  server.SetFaults("silent", {.stall = true});

  const auto start = std::chrono::steady_clock::now();
  {
    MainThread mainThread;
    QuittingUiHost ui(mainThread, server.Base("silent") + "ip");
    context.uiHost = &ui;
    mainThread.Run();
    context.uiHost = nullptr;
    EXPECT_TRUE(ui.requestEnded.load());
  }
  // The request's own time-outs are far longer than this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  server.ReleaseStalls();
  LauncherContext::ResetForTesting();
}

}  // namespace
}  // namespace dltest
