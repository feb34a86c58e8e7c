// A balloon record from another program of this user, sent with the
// window-table client to a stand-in for the main window, goes through the
// tray icon to the desktop's notification service.
#include <gtest/gtest.h>
#include <stdio.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "support/child_process.h"
#include "support/temp_runtime_folder.h"
#include "ui/forms/tray/tray_icon.h"
#include "ui/gtk/fake_notification_service.h"

namespace {

using namespace std::chrono_literals;

// The messages of the stand-in window run here, on the test's thread, as
// they run on thread 0 for the real one.
class TaskQueue {
 public:
  WindowTaskRunner Runner() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      return true;
    };
  }
  void RunPending() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(tasks_);
    }
    for (auto& task : now) task();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

TEST(TrayBalloonDelivery, AWindowClientRecordReachesTheNotificationService) {
  testsupport::FakeNotificationService service(true);
  REQUIRE_BUS(service);
  testsupport::TempRuntimeFolder runtime;
  const std::string sound = runtime.path() + "/ding.wav";
  std::FILE* file = std::fopen(sound.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);

  ui::TrayIcon tray([](uint32_t, uintptr_t, intptr_t) {});
  TaskQueue queue;
  auto window = WindowHost::Create(
      "Launcher",
      [&](const WindowMessage& message) -> intptr_t {
        if (message.message != kCopyDataMessage) return 0;
        return tray.ShowBalloon(message.lParam, message.data);
      },
      queue.Runner());
  ASSERT_NE(window, nullptr);

  const auto send = [&](std::vector<std::string> extra) {
    std::vector<std::string> argv = {std::string(TOOLS_DIR) + "/window_client", "balloon",
                                     "class:Launcher"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    testsupport::ChildProcess client(argv, runtime.path());
    EXPECT_TRUE(client.started());
    std::optional<int> code;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          queue.RunPending();
          code = client.WaitForExit(0ms);
          return code.has_value();
        },
        30s));
    EXPECT_EQ(code, std::optional<int>(0));
  };
  send({"Tagged", "not a balloon", "--tag", "1"});
  send({"更新完成", "The game is ready", "--sound", sound});
  send({"Quiet", "no sound"});
  ASSERT_TRUE(testsupport::WaitUntil([&] { return service.received().size() >= 2; }, 30s));
  const auto got = service.received();
  ASSERT_EQ(got.size(), 2u) << "the tagged record is not a balloon";
  EXPECT_EQ(got[0].title, "更新完成");
  EXPECT_EQ(got[0].text, "The game is ready");
  EXPECT_EQ(got[0].sound, sound);
  EXPECT_EQ(got[1].title, "Quiet");
  EXPECT_EQ(got[1].sound, "");
}

}  // namespace
