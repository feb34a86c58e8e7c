#include "ui/kit/gtk/balloon_notifier.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "ui/gtk/fake_notification_service.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FakeNotificationService;

// The sound path comes from another program: only a regular file named
// whole reaches the service; a pipe, a device, a folder, a relative or a
// missing path leave the balloon without its sound.
TEST(BalloonNotifier, DeliversTitleTextAndOnlyARegularSoundFile) {
  FakeNotificationService service(true);
  REQUIRE_BUS(service);
  char pattern[] = "/tmp/balloon_sound.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string sound = folder + "/ding.wav";
  const std::string pipe = folder + "/pipe";
  {
    std::FILE* file = std::fopen(sound.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  ui::BalloonNotifier notifier("launcher-tests");
  const std::vector<std::string> paths = {
      sound, "", pipe, "/dev/zero", folder, "ding.wav", folder + "/missing.wav"};
  for (const std::string& path : paths) EXPECT_TRUE(notifier.Show("Update", "Ready", path));
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return service.received().size() == paths.size(); }, 30s));
  const auto got = service.received();
  EXPECT_EQ(got[0].title, "Update");
  EXPECT_EQ(got[0].text, "Ready");
  EXPECT_EQ(got[0].sound, sound);
  for (size_t k = 1; k < paths.size(); ++k) EXPECT_EQ(got[k].sound, "") << paths[k];
  std::filesystem::remove_all(folder);
}

// A service that takes the call and never answers holds the sender's
// thread only: the caller keeps going, the queue stays bounded and the
// notifier can still be destroyed.
TEST(BalloonNotifier, AHungServiceNeverHoldsTheCaller) {
  FakeNotificationService service(false);
  REQUIRE_BUS(service);
  auto notifier = std::make_unique<ui::BalloonNotifier>("launcher-tests");
  ASSERT_TRUE(notifier->Show("first", "held by the service"));
  // The first balloon must have left the queue before it is filled; still waiting, it would use up
  // one of the places counted below.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return service.received().size() == 1; }, 30s));
  int accepted = 0;
  // Tries four more than fit: the first kMaxWaiting are accepted and the last four refused.
  for (size_t i = 0; i < ui::BalloonNotifier::kMaxWaiting + 4; ++i) {
    if (notifier->Show("more", std::to_string(i))) ++accepted;
  }
  EXPECT_EQ(accepted, static_cast<int>(ui::BalloonNotifier::kMaxWaiting));
  notifier.reset();
  // Still one: destroying the notifier did not push the waiting balloons out to the service.
  EXPECT_EQ(service.received().size(), 1u);
}

}  // namespace
